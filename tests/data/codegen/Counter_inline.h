//--------------------------------------------------------------------------------
// ORN Designer 2.0 Vorsel (1.0.0.0)
// Module: Counter
//--------------------------------------------------------------------------------

#ifndef DEMO_COUNTER_H475
#define DEMO_COUNTER_H475

#include "orn.h"
#include "dllmacro.h"


namespace demo {

class DEMO_API Counter : public ORN::Module
{
private:
	ORN::InPort< bool >	clk;
	ORN::OutPort< int >	count;
	ORN::Signal< int >	w1;
	void LogCount() { ORN::Log() << "\n" << ORN::GetSimTime() << ": " << GetName() << ".count=" << count.Read(); }
public:
	ORN_CONNECTOR2(clk, count)
	Counter(const std::string& orn_module_name = "") : ORN::Module(orn_module_name)
		, count(0)
		, w1(5)
	{
		Handler(&Counter::OnClk) << clk;
		Handler(&Counter::LogCount) << count;
		MakeFiber(&Counter::Worker);
		PostConstructor();
	}
#pragma region ORN User Code
private:
	//----------------------------------------
	void OnClk()
	{
	}
	//----------------------------------------
	void Worker()
	{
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
