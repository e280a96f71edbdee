// The generated source of the module, compiled as it stands.
#include "data/codegen/Counter_not_inline.cpp"
