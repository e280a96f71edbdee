//--------------------------------------------------------------------------------
// ORN Designer 2.0 Vorsel (2.0.0.0)
// Module: Counter
//--------------------------------------------------------------------------------

#ifndef DEMO_COUNTER_H6370
#define DEMO_COUNTER_H6370

#include "orn.h"
#include "dllmacro.h"


namespace demo {

class DEMO_API Counter : public ORN::Module
{
private:
	ORN::InPort< int >	tick;
	ORN::OutPort< int >	count;
public:
	ORN_CONNECTOR2(tick, count)
	Counter(const std::string& orn_module_name = "") : ORN::Module(orn_module_name)
	{
		Handler(&Counter::OnTick) << tick;
		MakeFiber(&Counter::Pulse);
		MakeThread(&Counter::Watch);
		PostConstructor();
	}
#pragma region ORN User Code
private:
	int pulses_ = 0;
	int watches_ = 0;
	//----------------------------------------
	void OnTick()
	{
		count = tick.Read() * 2;
	}
	//----------------------------------------
	void Pulse()
	{
		++pulses_;
		ORN::Wait(ORN::Tick * 5);
	}
	//----------------------------------------
	void Watch()
	{
		++watches_;
		ORN::Wait(ORN::Tick * 3);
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
