
#ifndef SIM_DLL_MACRO_H
#define SIM_DLL_MACRO_H

#if defined(_WINDLL) || defined(ORN_USE_DLL)
    #pragma warning(disable:4251)
    #if defined(SIM_EXPORTS)
        #define SIM_API __declspec(dllexport)
    #else
        #define SIM_API __declspec(dllimport)
    #endif
#elif defined(ORN_USE_BPL)
    #define SIM_API PACKAGE
    #include <vcl.h>
#else
    #define SIM_API
#endif

namespace sim {
    SIM_API const char* Uuid();
}

#endif
