//--------------------------------------------------------------------------------
// ORN Designer 2.0 Vorsel (2.0.0.0)
// Module: TestDemo
//--------------------------------------------------------------------------------

#include "TestDemo.h"

using namespace demo;

//----------------------------------------main
int main(int argc, char* argv[])
{
	ORN::SetLog("/home/user/Documents/ORN Projects/demo/TestDemo.log");
	ORN::SetTraceFile("/home/user/Documents/ORN Projects/demo/TestDemo.trc");
	{
		demo::TestDemo top("TestDemo");
		top.Run();
		ORN::Close();
	}
}


#pragma region ORN User Code
#pragma endregion