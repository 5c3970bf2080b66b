/*
 * Writes error texts to two places: a dated line appended to a log file, or a message handed to a
 * replaceable sink with syslog as the fallback. The file path builds one complete line first and
 * appends it with a single write; failures go to stderr and the caller gets no result. The sink is
 * shared between threads, so a mutex guards it.
 */
#include "utilkit/errorlog.h"

#include "base/codepage.h"
#include "base/fsys.h"
#include "utilkit/appdir.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_sinkMutex;
orv::EventLogSink g_sink;

// openlog runs once, on the first message. The text goes through "%s", so a '%' inside it is not
// taken as a format.
void SystemLog(const CString& text) {
  static std::once_flag opened;
  std::call_once(opened, [] { ::openlog("orvantis", LOG_PID, LOG_USER); });
  ::syslog(LOG_ERR, "%s", text.GetString());
}

}  // namespace

namespace orv {

CString ErrorLogLine(const CString& text, std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  CString line;
  line.Format("%02d/%02d/%04d %02d:%02d:%02d ", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
              local.tm_hour, local.tm_min, local.tm_sec);
  CString body = text;
  // The pair goes first, so a CR LF becomes one blank and not two.
  body.Replace("\r\n", " ");
  body.Replace('\r', ' ');
  body.Replace('\n', ' ');
  return line + body;
}

EventLogSink SetEventLogSink(EventLogSink sink) {
  std::lock_guard lock(g_sinkMutex);
  std::swap(g_sink, sink);
  // After the swap the parameter holds the previous sink, so a test can put it back later.
  return sink;
}

}  // namespace orv

void TRACE_ERROR(const CString& text) {
  const std::string folder = GetAppDirectory().Str();
  // Joined without a separator, so the folder text has to end with one.
  const std::string path = folder + "Error.log";
  const std::string bytes = (orv::ErrorLogLine(text, std::time(nullptr)) + "\n").Str();
  int fd = -1;
  if (orv::CreateDirectoryTree(folder))
    fd = ::open(orv::ResolvePath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::fprintf(stderr, "orvantis: cannot write %s (%s): %s\n", path.c_str(), std::strerror(errno), text.GetString());
    return;
  }
  // O_APPEND makes each write land at the end; one write per line keeps lines whole.
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  if (written != static_cast<ssize_t>(bytes.size()))
    std::fprintf(stderr, "orvantis: cannot write %s: %s\n", path.c_str(), text.GetString());
  ::close(fd);
}

void KOVSERVER_LogEvent(LPCTSTR text) {
  const CString message = text ? text : "";
  orv::EventLogSink sink;
  {
    // The sink is copied under the lock and called after its release. A sink that itself logs or
    // calls SetEventLogSink would otherwise deadlock on this non-recursive mutex.
    std::lock_guard lock(g_sinkMutex);
    sink = g_sink;
  }
  if (sink) sink(message);
  else SystemLog(message);
}
