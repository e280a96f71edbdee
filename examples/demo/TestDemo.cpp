//--------------------------------------------------------------------------------
// ORN Designer 2.0 Vorsel (2.0.0.0)
// Module: TestDemo
//--------------------------------------------------------------------------------

#include "TestDemo.h"

using namespace demo;

//----------------------------------------main
int main(int argc, char* argv[])
{
	ORN::SetLog("/work/wt/msbuild/examples/demo/TestDemo.log");
	ORN::SetTraceFile("/work/wt/msbuild/examples/demo/TestDemo.trc");
	{
		demo::TestDemo top("TestDemo");
		top.Run();
		ORN::Close();
	}
}


#pragma region ORN User Code
#pragma endregion