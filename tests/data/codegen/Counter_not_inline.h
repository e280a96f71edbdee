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
	void OnClk();
	void LogCount() { ORN::Log() << "\n" << ORN::GetSimTime() << ": " << GetName() << ".count=" << count.Read(); }
	void Worker();
	void PostConstructor();
public:
	ORN_CONNECTOR2(clk, count)
	Counter(const std::string& orn_module_name = "");
#pragma region ORN User Code
#pragma endregion
};

} // namespace demo

#endif
