// The export macro that the designer's build writes beside a project; empty for a test build.
#pragma once
#define DEMO_API
