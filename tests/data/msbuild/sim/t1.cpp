#include "t1.h"
#include <cstdio>

int main() {
    Counter c;
    c.Next();
    std::printf("t1 %d %s\n", c.Next(), sim::Uuid());
    return 0;
}
