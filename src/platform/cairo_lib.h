// The cairo library for PDF printing, loaded when a PDF printer is first
// used rather than when the program starts: most runs print no PDF, and
// loading cairo with the libraries it needs adds about a millisecond to
// every start of the program.
#pragma once
#include <cairo-pdf.h>
#include <cairo.h>

struct CairoLib {
    decltype(&cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream;
    decltype(&cairo_create) create;
    decltype(&cairo_destroy) destroy;
    decltype(&cairo_status) status;
    decltype(&cairo_surface_finish) surface_finish;
    decltype(&cairo_surface_status) surface_status;
    decltype(&cairo_surface_destroy) surface_destroy;
    decltype(&cairo_select_font_face) select_font_face;
    decltype(&cairo_font_options_create) font_options_create;
    decltype(&cairo_font_options_set_hint_metrics) font_options_set_hint_metrics;
    decltype(&cairo_font_options_set_hint_style) font_options_set_hint_style;
    decltype(&cairo_set_font_options) set_font_options;
    decltype(&cairo_font_options_destroy) font_options_destroy;
    decltype(&cairo_set_font_size) set_font_size;
    decltype(&cairo_text_extents) text_extents;
    decltype(&cairo_set_source_rgb) set_source_rgb;
    decltype(&cairo_move_to) move_to;
    decltype(&cairo_show_text) show_text;
    decltype(&cairo_show_page) show_page;
    // Since cairo 1.16; nullptr in older libraries (the PDF then has no title).
    decltype(&cairo_pdf_surface_set_metadata) pdf_surface_set_metadata;
};

// The library, loaded on the first call; nullptr when it cannot be loaded
// or lacks one of the functions.
const CairoLib* cairo_lib();
