#pragma once

#include <string>

namespace QN::ui {

// The first text/html part of a web archive (.mht), decoded when it is quoted-printable; "" when
// the archive holds none. Enough for the help page, which is one page with no pictures.
std::string HtmlFromMht(const std::string& archive);

}  // namespace QN::ui
