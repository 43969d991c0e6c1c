// The print window of "print_pdf": shows the written PDF (poppler), asks once for the system
// print dialog when the document has loaded, closes itself when the dialog is done, and deletes
// the file when the window goes, unless the PDF was handed to the default viewer because
// printing had not started within 5 seconds.
#pragma once

#include <string>

#include "print/pdf_job.h"

namespace rezevo::platform::gtk {

// Creates and shows the window. Returns the window shell's error text when it could not be
// created (the file is then deleted).
std::optional<std::string> open_pdf_print_window(print::PdfJob job);

}  // namespace rezevo::platform::gtk
