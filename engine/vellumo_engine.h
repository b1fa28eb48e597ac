/* The UI engine's embedding interface: plain C, free of Qt types, so that the host program (a Win32
 * program on Windows, a thin front end on Linux) can drive it through an import library. */
#ifndef VELLUMO_ENGINE_H
#define VELLUMO_ENGINE_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VELLUMO_ENGINE_BUILD)
#define VL_ENGINE_API __declspec(dllexport)
#else
#define VL_ENGINE_API __declspec(dllimport)
#endif
#else
#define VL_ENGINE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VlEngine VlEngine;
typedef struct VlViewController VlViewController;
typedef struct VlView VlView;
typedef struct VlRegistrar VlRegistrar;

typedef struct {
  /* Folder of the engine's assets (fonts and the like). UTF-8. */
  const char* assets_path;
  /* Unicode data file; may be missing, the engine then uses its built-in data. UTF-8. */
  const char* icu_data_path;
  /* Absolute path of the application library. Never resolved against the working folder. UTF-8. */
  const char* app_library_path;
  /* Entry point name inside the library; null or empty for the default. */
  const char* entry_point;
  /* Arguments handed to the entry point (which ignores them). UTF-8. */
  int entry_argument_count;
  const char** entry_arguments;
} VlEngineProject;

/* Starts the toolkit (once per process) and loads the application library; null on failure. */
VL_ENGINE_API VlEngine* VlEngineCreate(const VlEngineProject* project);
/* Only for an engine that no view controller took over. */
VL_ENGINE_API void VlEngineDestroy(VlEngine* engine);

/* A view of the given physical size that runs the library's entry point. Takes over the engine,
 * also when it fails (then the engine is destroyed and null is answered). */
VL_ENGINE_API VlViewController* VlViewControllerCreate(int width, int height, VlEngine* engine);
/* Releases the app's static state while the toolkit still lives, then the view and the engine. */
VL_ENGINE_API void VlViewControllerDestroy(VlViewController* controller);
VL_ENGINE_API VlEngine* VlViewControllerGetEngine(VlViewController* controller);
VL_ENGINE_API VlView* VlViewControllerGetView(VlViewController* controller);
VL_ENGINE_API void VlViewControllerForceRedraw(VlViewController* controller);
/* Offers a top-level window message; false = not handled (result untouched). */
VL_ENGINE_API bool VlViewControllerHandleTopLevelWindowProc(VlViewController* controller, void* hwnd,
                                                            uint32_t message, uintptr_t wparam,
                                                            intptr_t lparam, intptr_t* result);

/* The view's native window: an HWND on Windows, the QWidget* of the view elsewhere. */
VL_ENGINE_API void* VlViewGetNativeWindow(VlView* view);

/* The registrar through which a named plug-in installs its implementation. */
VL_ENGINE_API VlRegistrar* VlEngineGetRegistrarForPlugin(VlEngine* engine, const char* plugin_name);
/* Hands a plug-in's implementation of a platform interface to the application library. */
VL_ENGINE_API void VlRegistrarProvide(VlRegistrar* registrar, const char* interface_name,
                                      void* implementation);

/* Called once, on the UI thread, after the next frame has been produced. */
VL_ENGINE_API void VlEngineSetNextFrameCallback(VlEngine* engine, void (*callback)(void*), void* user_data);
VL_ENGINE_API void VlEngineReloadSystemFonts(VlEngine* engine);
/* DPI of a monitor (96 when unknown). */
VL_ENGINE_API uint32_t VlGetDpiForMonitor(void* monitor);
/* Re-attaches the engine's output streams after the host opened a console. */
VL_ENGINE_API void VlEngineResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif

#endif
