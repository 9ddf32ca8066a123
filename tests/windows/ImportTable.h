// Answering a loaded DLL's calls into another DLL with functions of the
// test's own: the entry of the DLL's import address table that holds the
// imported function is overwritten, as a debugger or a hooking host does.
// The DLL under test stays the file as shipped; only what its calls reach
// changes.
#pragma once

namespace tests {

// In `module` (an HMODULE: the DLL under test, loaded), replaces every
// import of `function` from `dll` (e.g. "opengl32.dll", case ignored) by
// `replacement`. Answers the function the DLL called until now, or null
// when the module imports no such function (nothing is changed then).
void* RedirectImport(void* module, const char* dll, const char* function, void* replacement);

}  // namespace tests
