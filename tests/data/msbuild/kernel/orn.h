#pragma once

namespace ORN {
__attribute__((visibility("default"))) int Step(int n);
}
