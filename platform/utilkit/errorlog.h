// The error log and the event logger.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <ctime>
#include <functional>

// Appends a dated line to "Error.log" in the application directory:
//   "14/12/2026 13:58:10 No se ha cargado el archivo de Campos. Verifique la ruta"
// (local time, day/month/year, a line feed at the end, UTF-8: a log for people to read on this
// desktop; line breaks inside the text become blanks). Each line reaches the file with one append, so lines of several threads or
// programs never mix. The folder is created when missing. A log that cannot be written is
// reported on stderr; the caller goes on.
void TRACE_ERROR(const CString& text);

// Hands a text to the event logger: the system log (syslog, ident "orvantis", error priority)
// unless a test has installed a sink of its own.
void KOVSERVER_LogEvent(LPCTSTR text);

namespace orv {

using EventLogSink = std::function<void(const CString& text)>;
// Installs the sink that KOVSERVER_LogEvent hands its texts to (an empty sink restores the system
// log) and returns the one that was installed.
EventLogSink SetEventLogSink(EventLogSink sink);

// The line TRACE_ERROR writes for `text` at `when` (seconds since 1970), without the line end.
CString ErrorLogLine(const CString& text, std::time_t when);

}  // namespace orv
