#include "app/app.h"

int app::Main(int, char**) { return 0; }
