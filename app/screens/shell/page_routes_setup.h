#pragma once
// Registers the pages that shared widgets open through PageRoutes. Called once at start-up (again
// is harmless).
void registerPageRoutes();
