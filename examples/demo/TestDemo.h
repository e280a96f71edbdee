//--------------------------------------------------------------------------------
// ORN Designer 2.0 Vorsel (2.0.0.0)
// Module: TestDemo
//--------------------------------------------------------------------------------

#ifndef DEMO_TESTDEMO_H6370
#define DEMO_TESTDEMO_H6370

#include "orn.h"
#include "demo.h"


namespace demo {

class TestDemo : public ORN::Module
{
private:
	Counter		counter;
	ORN::Signal< int >	ticks;
	ORN::Wire< int >	counts;
	ORN::DirectSignal< int >	phase;
	void LogCounts() { ORN::Log() << "\n" << ORN::GetSimTime() << ": " << GetName() << ".counts=" << counts.Read(); }
	void TraceAll() { ORN::AddTrace(GetName() + ".counts", counts); ORN::AddTrace(GetName() + ".phase", phase); ORN::AddTrace(GetName() + ".ticks", ticks); }
public:
	TestDemo(const std::string& orn_module_name = "") : ORN::Module(orn_module_name)
		, counter(orn_module_name + ".counter")
	{
		counter ( ticks, counts );
		Handler(&TestDemo::LogCounts) << counts;
		Handler(&TestDemo::TraceAll) << counts << phase << ticks;
		MakeFiber(&TestDemo::Drive);
		PostConstructor();
	}
#pragma region ORN User Code
private:
	int next_ = 0;
	//----------------------------------------
	void Drive()
	{
		ticks = ++next_;
		phase = next_ % 2;
		ORN::Wait(ORN::Tick * 1);
	}
	//----------------------------------------
public:
	void Run()
	{
		ORN::Run(ORN::Tick * 10, ORN::Sec * 10);
	}
	//----------------------------------------
private:
	void PostConstructor()
	{
	}
#pragma endregion
};

} // namespace demo

#endif
