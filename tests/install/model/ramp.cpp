// A small model built against the installed kernel: a fiber counts up a signal each tick, a
// handler doubles it onto a wire, and a log handler writes each doubled value.
#include <orn/orn.h>

#include <iostream>

namespace {

class Ramp : public ORN::Module {
public:
    explicit Ramp(const std::string& name) : ORN::Module(name) {
        Handler(&Ramp::Double) << ticks_;
        Handler(&Ramp::LogDoubled) << doubled_;
        MakeFiber(&Ramp::Drive);
    }

private:
    ORN::Signal<int> ticks_;
    ORN::Wire<int> doubled_;
    int next_ = 0;

    void Drive() {
        ticks_ = ++next_;
        ORN::Wait(ORN::Tick * 1);
    }
    void Double() { doubled_ = ticks_.Read() * 2; }
    void LogDoubled() {
        ORN::Log() << ORN::GetSimTime() << ": " << GetName() << ".doubled=" << doubled_.Read()
                   << "\n";
    }
};

}  // namespace

int main() {
    ORN::SetLog(std::cout);
    {
        Ramp ramp("ramp");
        ORN::Run(ORN::Tick * 3, ORN::Sec * 10);
        ORN::Close();
    }
    return 0;
}
