// Must not compile: the connector's name promises three ports, its list names two.
#include "kernel/orn.h"

struct TwoPorts : ORN::Module {
    ORN::InPort<int> a;
    ORN::OutPort<int> b;
    ORN_CONNECTOR3(a, b)
};

int main() { return 0; }
