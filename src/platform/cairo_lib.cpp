/*
 * Loads cairo at run time and hands out a table of its functions. cairo_lib() calls load() once;
 * load() opens the library and looks up each function by name into one static CairoLib. Callers
 * must test the returned pointer before they use the table.
 */
#include "platform/cairo_lib.h"

#include <dlfcn.h>

namespace {

template <class Fn>
bool find(void* lib, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(lib, name));
    return fn != nullptr;
}

const CairoLib* load() {
    void* lib = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    // Static because callers keep the pointer; the library is not closed, as the table points into
    // it.
    static CairoLib c;
    // The chain stops at the first missing function, and the table is then withheld.
    bool ok = find(lib, "cairo_pdf_surface_create_for_stream", c.pdf_surface_create_for_stream) &&
              find(lib, "cairo_create", c.create) && find(lib, "cairo_destroy", c.destroy) &&
              find(lib, "cairo_status", c.status) &&
              find(lib, "cairo_surface_finish", c.surface_finish) &&
              find(lib, "cairo_surface_status", c.surface_status) &&
              find(lib, "cairo_surface_destroy", c.surface_destroy) &&
              find(lib, "cairo_select_font_face", c.select_font_face) &&
              find(lib, "cairo_font_options_create", c.font_options_create) &&
              find(lib, "cairo_font_options_set_hint_metrics", c.font_options_set_hint_metrics) &&
              find(lib, "cairo_font_options_set_hint_style", c.font_options_set_hint_style) &&
              find(lib, "cairo_set_font_options", c.set_font_options) &&
              find(lib, "cairo_font_options_destroy", c.font_options_destroy) &&
              find(lib, "cairo_set_font_size", c.set_font_size) &&
              find(lib, "cairo_text_extents", c.text_extents) &&
              find(lib, "cairo_set_source_rgb", c.set_source_rgb) &&
              find(lib, "cairo_move_to", c.move_to) && find(lib, "cairo_show_text", c.show_text) &&
              find(lib, "cairo_show_page", c.show_page);
    // Left out of ok, so an older library is still accepted with this pointer null.
    find(lib, "cairo_pdf_surface_set_metadata", c.pdf_surface_set_metadata);
    return ok ? &c : nullptr;
}

}  // namespace

const CairoLib* cairo_lib() {
    // A failed load is remembered as well: later calls return nullptr without another try.
    static const CairoLib* lib = load();
    return lib;
}
