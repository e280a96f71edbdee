// The generated module as the designer saves it (its header is named after the module).
#include "data/codegen/Counter_not_inline.h"
