// A model's run as its trace file meets it, for the viewer's tests: the kernel names the trace
// file (an empty trace is there at once), the run goes on until a line comes on its standard
// input, then traces the counter of the window tests' RunTraces and ends, and the kernel writes
// the whole trace over the empty one.
//
//     traced_run FILE SAMPLES

#include "kernel/orn.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: traced_run FILE SAMPLES\n", stderr);
        return 2;
    }
    ORN::SetTraceFile(argv[1]);
    std::string go;
    std::getline(std::cin, go);
    const int samples = std::stoi(argv[2]);
    ORN::TraceFile& traces = ORN::GetTraceFile();
    for (int i = 0; i < samples; ++i) {
        const auto t = static_cast<unsigned>(i * 10);
        traces.Add("module2.ticks", t, i);
        traces.Add("module2.counts", t + 1, 2 * i);
        traces.Add("module3.level", t, std::sin(i / 40.0) * 5);
    }
    return 0;
}
