//--------------------------------------------------------------------------------
// ORN Designer 2.0 Vorsel (1.0.0.0)
// Module: Counter
//--------------------------------------------------------------------------------

#include "Counter.h"

using namespace demo;

//-----------constructor-----------
Counter::Counter(const std::string& orn_module_name) : ORN::Module(orn_module_name)
, count(0)
, w1(5)
{
	Handler(&Counter::OnClk) << clk;
	Handler(&Counter::LogCount) << count;
	MakeFiber(&Counter::Worker);
	PostConstructor();
}

#pragma region ORN User Code
//----------------------------------------
void Counter::PostConstructor()
{
}
//----------------------------------------
void Counter::OnClk()
{
}

//----------------------------------------
void Counter::Worker()
{

}
#pragma endregion