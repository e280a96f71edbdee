#pragma once

// The part of MSBuild's evaluation that the written project files need: property groups in
// document order (each property may build on its earlier value), then item definition groups
// (metadata such as ClCompile's PreprocessorDefinitions, which may build on its earlier value
// through %(Name)), then item groups; every element may carry a Condition. Imports, targets and
// tasks have no meaning here: the builder brings its own.
//
// Property and metadata names compare without regard to ASCII case, as in MSBuild. A $(Name) that
// names no property takes the environment variable of that name, else the empty text.

#include "util/xml_reader.h"

#include <map>
#include <string>
#include <vector>

namespace QN::msbuild {

struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

using NameValues = std::map<std::string, std::string, CaseLess>;

// Replaces each $(Name) in text by its value in `values`, else by the environment variable of that
// name, else by "". For files whose macros are not MSBuild properties (.vcproj).
std::string ExpandMacros(const std::string& text, const NameValues& values);

struct Item {
    std::string type;     // the element name: ClCompile, ClInclude, ProjectReference, ...
    std::string include;  // one entry of the Include list, expanded
    NameValues metadata;  // the item's own metadata over its type's definitions
};

class EvaluatedProject {
public:
    // `globals` are the properties of the command line: the project cannot change them.
    // `initial` are the properties known before the project is read (ProjectName and the like);
    // the project may change them.
    EvaluatedProject(const util::XmlElement& root, NameValues globals, NameValues initial);

    // The property's value, or "" when it was never set.
    std::string Property(const std::string& name) const;
    bool HasProperty(const std::string& name) const;
    // The item-definition metadata of an item type, or "" when not set.
    std::string Definition(const std::string& itemType, const std::string& name) const;
    // Every item of that type in document order.
    std::vector<Item> Items(const std::string& itemType) const;

    // Replaces each $(Name) in text; each %(Name) becomes the value in `metadata`, or "".
    std::string Expand(const std::string& text, const NameValues* metadata = nullptr) const;
    // A Condition attribute's value: true when it holds. An empty condition holds.
    // Throws QN::Exception for a condition it cannot read.
    bool Holds(const std::string& condition) const;

private:
    NameValues globals_;
    NameValues properties_;
    std::map<std::string, NameValues, CaseLess> definitions_;
    std::vector<Item> items_;

    bool ElementHolds(const util::XmlElement& element) const;
    void EvaluateProperties(const util::XmlElement& root);
    void EvaluateDefinitions(const util::XmlElement& root);
    void EvaluateItems(const util::XmlElement& root);
};

}  // namespace QN::msbuild
