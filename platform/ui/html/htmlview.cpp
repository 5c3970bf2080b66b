/*
 * Shows HTML pages in a view by rendering an off-screen QTextBrowser into a child window, and
 * keeps the navigation history, loading and printing around it. CHtmlView forwards its calls to
 * HtmlBrowser, which it owns between OnCreate and OnDestroy. A navigation asks the view first,
 * then loads over the network or from a local file, and ends in Show or Fail, which report back
 * through the view's event methods. Those events may destroy the view, so the browser tests a
 * shared alive flag after them before it touches its members. A generation number discards work
 * that belongs to an earlier navigation.
 */
#include "ui/html/htmlview.h"

#include "base/codepage.h"
#include "ui/gdi/dc.h"
#include "ui/docview/frameids.h"
#include "ui/core/qtwindow.h"
#include "ui/core/syserror.h"
#include "ui/core/textos.h"
#include "ui/gdi/wnddc.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Indexed by zoom level 0 to 4, with level 2 as the normal size: a 10 point font becomes 6 points
// at level 0 and 15 at level 4.
constexpr double kZoomFactors[] = {0.6, 0.8, 1.0, 1.25, 1.5};
constexpr int kMaxRedirects = 10;

// Guards the two page addresses and the certificate list below, which all views share.
std::mutex g_pagesMutex;
CString g_homePage = "about:blank";
CString g_searchPage = "about:blank";
QList<QSslCertificate> g_extraCertificates;

// A request of the view: HTTPS trusts the extra certificate of the tests besides the system's.
QNetworkRequest Request(const QUrl& url) {
  QNetworkRequest request(url);
  if (url.scheme().compare("https", Qt::CaseInsensitive) != 0) return request;
  std::lock_guard lock(g_pagesMutex);
  if (g_extraCertificates.isEmpty()) return request;
  // Starting from the default configuration keeps the system's authorities; a fresh list would
  // replace them.
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.addCaCertificates(g_extraCertificates);
  request.setSslConfiguration(tls);
  return request;
}

CString FromQ(const QString& s) { return CString(s.toUtf8().constData()); }
QString ToQ(const char* s) { return QString::fromUtf8(s ? s : ""); }

// An address as the user or the program wrote it: a URL, a local path or a file: address.
QUrl AddressUrl(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return QUrl("about:blank");
  if (trimmed.startsWith('/') || QFileInfo::exists(trimmed))
    return QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
  QUrl url(trimmed);
  if (url.scheme().isEmpty()) url = QUrl("http://" + trimmed);
  return url;
}

// The character set named by a Content-Type value or the page's <meta> tags.
QString CharsetOf(const QByteArray& contentType, const QByteArray& body) {
  static const QRegularExpression inHeader("charset\\s*=\\s*[\"']?([\\w.:-]+)",
                                           QRegularExpression::CaseInsensitiveOption);
  // The header wins over the page's own tag. Latin-1 maps each byte to one character, so the
  // search works before the encoding is known, and only the first 4096 bytes of the body are
  // searched.
  QRegularExpressionMatch m = inHeader.match(QString::fromLatin1(contentType));
  if (m.hasMatch()) return m.captured(1).toLower();
  m = inHeader.match(QString::fromLatin1(body.left(4096)));
  return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// The page's text: UTF-8 when it says so (or is valid UTF-8 and says nothing), else Windows-1252.
QString DecodePage(const QByteArray& body, const QByteArray& contentType) {
  const QString charset = CharsetOf(contentType, body);
  if (charset == "utf-8" || charset == "utf8") return QString::fromUtf8(body);
  if (charset.isEmpty()) {
    // Text in Windows-1252 seldom passes as UTF-8: the byte F1 followed by a plain letter is an
    // error, so such a page falls through to the conversion below. A page that names any other
    // character set ends there too.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
  }
  return QString::fromStdString(
      orv::Cp1252ToUtf8(std::string_view(body.constData(), static_cast<std::size_t>(body.size()))));
}

// Why a local page could not be read, in the words of the system's error texts (the file's own
// error text is the C library's, in the process's language).
QString RazonArchivo(const QFile& file) {
  const QFileInfo info(file.fileName());
  DWORD code = static_cast<DWORD>(ERROR_ACCESS_DENIED);
  // With the file missing, an existing parent folder gives "file not found" and a missing one
  // "path not found". A file that exists but did not open keeps the access denied code.
  if (!info.exists()) code = QFileInfo(info.path()).isDir() ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND) : ERROR_PATH_NOT_FOUND;
  return QString::fromStdString(orv::SystemErrorText(code));
}

// Address and reason are escaped so that neither can add markup to the page. They go in with one
// arg call, because a second call could take a "%2" inside the address for a placeholder.
QString ErrorPage(const QUrl& url, const QString& reason) {
  return QString(
             "<html><head><title>No se puede mostrar la página</title></head><body>"
             "<h3>No se puede mostrar la página</h3><p>%1</p><p>%2</p></body></html>")
      .arg(url.toString().toHtmlEscaped(), reason.toHtmlEscaped());
}

}  // namespace

namespace orv {

// The widget that shows the page: pictures of http(s) pages are fetched after the page shows.
class PageWidget : public QTextBrowser {
public:
  explicit PageWidget(HtmlBrowser* owner, QWidget* parent) : QTextBrowser(parent), m_owner(owner) {}
  QVariant loadResource(int type, const QUrl& name) override;

private:
  // Not owned: the browser deletes the widget in its own destructor.
  HtmlBrowser* m_owner;
};

// The child window over the view that shows the widget's picture.
class BrowserWnd : public CWnd {
public:
  // The widget is a Qt child of this window's Qt window and may be deleted with it; the QPointer
  // then turns null, hence the checks before each use.
  QPointer<PageWidget> widget;

protected:
  void OnSize(UINT nType, int cx, int cy) override {
    CWnd::OnSize(nType, cx, cy);
    if (widget) widget->setGeometry(0, 0, cx, cy);
    Invalidate();
  }
  // OnPaint covers the whole client area, so erasing first would only flicker.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    // Built before the early return, so the pending update is taken even when there is nothing to
    // draw.
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    if (!widget || r.IsRectEmpty()) return;
    // The widget is rendered into an image the size of the client area and copied through the DC,
    // so the page reaches the screen by way of the window's surface like other drawing.
    QImage picture(r.Width(), r.Height(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    widget->render(&picture);
    dc.DrawImage(0, 0, picture);
  }
  void OnSetFocus(CWnd* pOldWnd) override {
    CWnd::OnSetFocus(pOldWnd);
    if (widget) widget->setFocus(Qt::OtherFocusReason);
  }
};

class HtmlBrowser {
public:
  // All that is needed to repeat a navigation: Go and Refresh pass a stored entry back to
  // Navigate, which sends its post data and headers again.
  struct Entry {
    QUrl url;
    QByteArray post;
    QByteArray headers;
    DWORD flags = 0;
    CString frame;
  };

  explicit HtmlBrowser(CHtmlView* view) : m_view(view) {}
  ~HtmlBrowser() {
    // Pending work is cut off first. Destroying the window may already delete the widget, in which
    // case the delete below gets null and does nothing.
    Abort();
    if (m_wnd.GetSafeHwnd()) m_wnd.DestroyWindow();
    delete m_wnd.widget.data();
  }

  bool Create() {
    if (!m_wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), m_view, 0)) return false;
    m_wnd.widget = new PageWidget(this, m_wnd.GetQtWindow());
    PageWidget* w = m_wnd.widget;
    // Clicks then only emit anchorClicked, so links pass through OnLink and Navigate and get the
    // view's events and a history entry.
    w->setOpenLinks(false);
    w->setFrameShape(QFrame::NoFrame);
    w->document()->setDefaultFont(BaseFont());
    QObject::connect(w, &QTextBrowser::anchorClicked, &m_guard, [this](const QUrl& link) { OnLink(link); });
    // Scrolling changes what the widget would render, but the screen shows the window's copy,
    // which has to be painted again.
    QObject::connect(w->verticalScrollBar(), &QScrollBar::valueChanged, &m_guard, [this] { m_wnd.Invalidate(); });
    QObject::connect(w->horizontalScrollBar(), &QScrollBar::valueChanged, &m_guard, [this] { m_wnd.Invalidate(); });
    // Without a Qt window as parent the widget would open as a top-level window of its own.
    if (m_wnd.GetQtWindow()) w->show();
    return true;
  }
  CWnd& Wnd() { return m_wnd; }
  PageWidget* Widget() const { return m_wnd.widget; }

  // ---- navigation
  void Navigate(Entry entry, bool addToHistory) {
    CByteArray posted;
    for (char c : entry.post) posted.Add(static_cast<BYTE>(c));
    BOOL cancel = FALSE;
    // A copy of the shared flag, since an event handler may destroy the view and this browser with
    // it. After each event the flag is read before any member is used.
    auto alive = m_view->m_alive;
    const CString address = FromQ(entry.url.toString());
    m_view->OnBeforeNavigate2(address, entry.flags, entry.frame, posted, CString(entry.headers.constData()), &cancel);
    // The view is asked before Abort, so a refused navigation leaves a load in progress untouched.
    if (!*alive || cancel) return;
    Abort();
    m_busy = true;
    m_pending = entry;
    m_pendingNew = addToHistory && !(entry.flags & navNoHistory);
    ++m_generation;
    m_view->OnDownloadBegin();
    if (!*alive) return;
    const QString scheme = entry.url.scheme().toLower();
    if (scheme == "http" || scheme == "https") {
      QNetworkRequest request = Request(entry.url);
      request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
      request.setMaximumRedirectsAllowed(kMaxRedirects);
      bool hasType = false;
      // Headers come as "Name: value" lines. Trimming removes the carriage return left by the
      // split, and lines without a name before the colon are skipped.
      for (const QByteArray& line : entry.headers.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed(), value = line.mid(colon + 1).trimmed();
        if (name.isEmpty()) continue;
        hasType = hasType || name.compare("content-type", Qt::CaseInsensitive) == 0;
        request.setRawHeader(name, value);
      }
      // Posted data is sent as form data unless the caller's headers name a type.
      if (!entry.post.isEmpty() && !hasType)
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
      m_reply = entry.post.isEmpty() ? m_network.get(request) : m_network.post(request, entry.post);
      QObject::connect(m_reply.data(), &QNetworkReply::finished, &m_guard, [this, reply = m_reply] { OnReply(reply); });
      return;
    }
    // Local pages arrive like remote ones: after Navigate2 returned.
    const int generation = m_generation;
    // If another navigation or an abort happens before the timer fires, the generation no longer
    // matches and this load is dropped.
    QTimer::singleShot(0, &m_guard, [this, generation] {
      if (generation == m_generation && m_busy) LoadLocal();
    });
  }

  void Abort() {
    // Makes a waiting local load or picture callback see that its navigation is over.
    ++m_generation;
    if (m_reply) {
      QNetworkReply* reply = m_reply;
      // The member is cleared and the signal disconnected before abort(), which emits finished at
      // once and would otherwise lead into OnReply.
      m_reply = nullptr;
      reply->disconnect(&m_guard);
      reply->abort();
      reply->deleteLater();
    }
    m_busy = false;
  }

  void Stop() {
    if (!m_busy) return;
    Abort();
  }

  void Go(int delta) {
    const int target = m_index + delta;
    if (target < 0 || target >= static_cast<int>(m_history.size())) return;
    // Only the target is noted here; m_index moves in Show, once the page is there. With three
    // entries and index 2, Go(-1) notes 1 and Go(1) does nothing.
    m_pendingIndex = target;
    Navigate(m_history[static_cast<std::size_t>(target)], false);
  }

  void Refresh() {
    if (m_index < 0) return;
    m_pendingIndex = m_index;
    Navigate(m_history[static_cast<std::size_t>(m_index)], false);
  }

  // Shows the text at once, without asking OnBeforeNavigate2 and without a new history entry; the
  // completion events run before it returns.
  void ShowString(const QString& html, const QUrl& base) {
    Abort();
    Entry e;
    e.url = base.isEmpty() ? QUrl("about:blank") : base;
    m_pending = e;
    m_pendingNew = false;
    Show(e.url, html);
  }

  // ---- state
  QUrl Location() const { return m_location; }
  QString Title() const { return m_title; }
  bool Busy() const { return m_busy; }
  bool CanGo(int delta) const {
    const int target = m_index + delta;
    return target >= 0 && target < static_cast<int>(m_history.size());
  }

  void SetZoom(int level) {
    if (PageWidget* w = Widget()) {
      w->document()->setDefaultFont(BaseFont(level));
      m_wnd.Invalidate();
    }
  }

  // ---- pictures
  QVariant Picture(const QUrl& name) {
    // Pictures are stored by absolute address, so pages that name the same picture differently
    // share one copy for the browser's lifetime.
    const QUrl url = m_location.resolved(name);
    if (const auto it = m_pictures.find(url); it != m_pictures.end()) return it->second;
    const QString scheme = url.scheme().toLower();
    // The insert succeeds only for an address not yet being fetched, so a picture used several
    // times on a page is requested once.
    if ((scheme == "http" || scheme == "https") && m_fetching.insert(url).second) {
      QNetworkReply* reply = m_network.get(Request(url));
      const int generation = m_generation;
      QObject::connect(reply, &QNetworkReply::finished, &m_guard, [this, reply, url, name, generation] {
        reply->deleteLater();
        m_fetching.erase(url);
        QImage image;
        if (reply->error() != QNetworkReply::NoError || !image.loadFromData(reply->readAll())) return;
        m_pictures[url] = image;
        // A picture that arrives after its page was left stays in the store for later use, but the
        // document now showing is not touched.
        if (generation != m_generation || !Widget()) return;
        QTextDocument* doc = Widget()->document();
        // Added under the name the page used, since that is how the document looks it up. Marking
        // the contents dirty lays the page out again with the picture's real size.
        doc->addResource(QTextDocument::ImageResource, name, image);
        doc->markContentsDirty(0, doc->characterCount());
        m_wnd.Invalidate();
      });
    }
    // An empty result lets the page show now; the callback above adds the picture later.
    return QVariant();
  }

  // ---- printing
  std::unique_ptr<QTextDocument> m_print;
  // Carries the printer's resolution. The layout of m_print keeps a pointer to it, so it must stay
  // in place while that document is in use.
  QImage m_printDevice;

private:
  static QFont BaseFont(int level = 2) {
    QFont font = QApplication::font();
    // A font set in pixels reports a point size of -1, which cannot be scaled, so 10 points stand
    // in.
    if (font.pointSizeF() <= 0) font.setPointSizeF(10);
    font.setPointSizeF(font.pointSizeF() * kZoomFactors[std::clamp(level, 0, 4)]);
    return font;
  }

  void OnLink(const QUrl& link) {
    const QUrl url = m_location.resolved(link);
    if (url.scheme() == "mailto") {
      QDesktopServices::openUrl(url);
      return;
    }
    // A link to a place on the same page only scrolls, with no load, events or history entry.
    if (!url.fragment().isEmpty() && url.adjusted(QUrl::RemoveFragment) == m_location.adjusted(QUrl::RemoveFragment)) {
      if (PageWidget* w = Widget()) w->scrollToAnchor(url.fragment());
      return;
    }
    Entry e;
    e.url = url;
    Navigate(e, true);
  }

  void OnReply(QPointer<QNetworkReply> reply) {
    // Only the reply of the current navigation counts.
    if (!reply || reply != m_reply) return;
    m_reply = nullptr;
    reply->deleteLater();
    // After redirects this is the final address, which becomes the location and the one kept in
    // the history.
    const QUrl reached = reply->url();
    const QByteArray body = reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A server's error page with a body is shown like any page: a 404 with text goes to Show,
    // while an empty 404 goes to Fail with code 404. Without an HTTP status, as when the
    // connection fails, Fail gets Qt's own error number.
    if (reply->error() != QNetworkReply::NoError && (body.isEmpty() || !status.isValid())) {
      Fail(reached, orv::TextoErrorRed(reply->error(), status.isValid() ? status.toInt() : 0),
           status.isValid() ? status.toUInt() : static_cast<DWORD>(reply->error()));
      return;
    }
    Show(reached, DecodePage(body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()));
  }

  void LoadLocal() {
    const QUrl url = m_pending.url;
    if (url.scheme() == "about") {
      Show(url, QString());
      return;
    }
    QFile file(url.toLocalFile());
    if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
      // The file object is still needed here for its name, from which the reason is worked out.
      // Local failures are reported to the view as 404.
      Fail(url, url.isLocalFile() ? RazonArchivo(file) : QString("Dirección no admitida: %1").arg(url.scheme()), 404);
      return;
    }
    Show(url, DecodePage(file.readAll(), QByteArray()));
  }

  // Reports the failure to the view. If the view cancels, the previous page and location stay;
  // otherwise the error page goes through Show and gets the same history handling and events as a
  // loaded page.
  void Fail(const QUrl& url, const QString& reason, DWORD code) {
    BOOL cancel = FALSE;
    auto alive = m_view->m_alive;
    m_view->OnNavigateError(FromQ(url.toString()), m_pending.frame, code, &cancel);
    if (!*alive) return;
    if (cancel) {
      m_busy = false;
      return;
    }
    Show(url, ErrorPage(url, reason));
  }

  void Show(const QUrl& url, const QString& html) {
    PageWidget* w = Widget();
    // Cleared before the events, so a handler finds the browser idle and may start another
    // navigation.
    m_busy = false;
    // Must be set before setHtml, because the widget may ask for pictures while it loads and they
    // are resolved against this address.
    m_location = url;
    Entry entry = m_pending;
    entry.url = url;
    if (m_pendingNew) {
      // A new page drops the entries ahead of the current one: with four entries and index 1, two
      // are kept, the new one is added and the index becomes 2.
      if (m_index + 1 < static_cast<int>(m_history.size())) m_history.resize(static_cast<std::size_t>(m_index + 1));
      m_history.push_back(entry);
      m_index = static_cast<int>(m_history.size()) - 1;
    } else if (m_pendingIndex >= 0 && m_pendingIndex < static_cast<int>(m_history.size())) {
      // Back, forward and refresh move to an existing entry, whose address is updated in case a
      // redirect led elsewhere.
      m_index = m_pendingIndex;
      m_history[static_cast<std::size_t>(m_index)].url = url;
    }
    m_pendingIndex = -1;
    m_pendingNew = false;
    if (w) {
      w->document()->setBaseUrl(url);
      w->setHtml(html);
      w->document()->setBaseUrl(url);
      m_wnd.Invalidate();
    }
    // The events follow in a fixed order: navigation complete, title change if any, download
    // complete, document complete. Any of them may destroy the view, so the flag is read in
    // between.
    auto alive = m_view->m_alive;
    const CString address = FromQ(url.toString());
    m_view->OnNavigateComplete2(address);
    if (!*alive) return;
    QString title = w ? w->document()->metaInformation(QTextDocument::DocumentTitle).simplified() : QString();
    // A page without a title is named by its address.
    if (title.isEmpty()) title = url.toString();
    if (title != m_title) {
      m_title = title;
      m_view->OnTitleChange(FromQ(title));
      if (!*alive) return;
    }
    m_view->OnDownloadComplete();
    if (!*alive) return;
    m_view->OnDocumentComplete(address);
  }

  CHtmlView* m_view;
  BrowserWnd m_wnd;
  QNetworkAccessManager m_network;
  QObject m_guard;  // the context of every connection: gone first, so none outlives the browser
  QPointer<QNetworkReply> m_reply;
  std::vector<Entry> m_history;
  int m_index = -1;
  // History position that Go or Refresh is heading for, or -1 when there is none; Show applies and
  // resets it.
  int m_pendingIndex = -1;
  Entry m_pending;
  bool m_pendingNew = false;
  bool m_busy = false;
  // Raised by Navigate and Abort. Delayed callbacks compare it with the value they captured.
  int m_generation = 0;
  QUrl m_location;
  QString m_title;
  std::map<QUrl, QImage> m_pictures;
  std::set<QUrl> m_fetching;
};

QVariant PageWidget::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::ImageResource) {
    const QString scheme = name.scheme().toLower();
    // Relative names on a remote page are remote too and must go to the browser; the rest, such as
    // pictures beside a local page, are left to QTextBrowser.
    const bool relativeToRemote =
        name.isRelative() && (m_owner->Location().scheme() == "http" || m_owner->Location().scheme() == "https");
    if (scheme == "http" || scheme == "https" || relativeToRemote) return m_owner->Picture(name);
  }
  return QTextBrowser::loadResource(type, name);
}

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
END_MESSAGE_MAP()

CHtmlView::CHtmlView() = default;
CHtmlView::~CHtmlView() = default;

int CHtmlView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  // Created after the base class call, since the browser's window is a child of this one.
  m_browser = std::make_unique<orv::HtmlBrowser>(this);
  if (!m_browser->Create()) {
    m_browser.reset();
    return -1;
  }
  return 0;
}

void CHtmlView::OnDestroy() {
  // The browser goes first, so its child window and widget are destroyed before the base class
  // handles the view's own destruction.
  m_browser.reset();
  CView::OnDestroy();
}

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // Sizes can arrive before OnCreate has made the browser.
  if (m_browser && m_browser->Wnd().GetSafeHwnd()) m_browser->Wnd().MoveWindow(0, 0, cx, cy);
}

BOOL CHtmlView::OnEraseBkgnd(CDC*) { return TRUE; }

// Nothing to draw: the child window fills the view and paints the page itself.
void CHtmlView::OnDraw(CDC* /*pDC*/) {}

void CHtmlView::OnInitialUpdate() { CView::OnInitialUpdate(); }

CWnd* CHtmlView::GetBrowserWnd() const { return m_browser ? &m_browser->Wnd() : nullptr; }

void CHtmlView::Navigate(const char* lpszURL, DWORD dwFlags, const char* lpszTargetFrameName, const char* lpszHeaders,
                         const void* lpvPostData, DWORD dwPostDataLen) {
  Navigate2(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

void CHtmlView::Navigate2(const char* lpszURL, DWORD dwFlags, const char* lpszTargetFrameName, const char* lpszHeaders,
                          const void* lpvPostData, DWORD dwPostDataLen) {
  if (!m_browser) return;
  orv::HtmlBrowser::Entry e;
  e.url = AddressUrl(ToQ(lpszURL));
  e.flags = dwFlags;
  e.frame = lpszTargetFrameName ? lpszTargetFrameName : "";
  e.headers = QByteArray(lpszHeaders ? lpszHeaders : "");
  // The bytes are copied, so the caller's buffer may go once this returns.
  if (lpvPostData && dwPostDataLen)
    e.post = QByteArray(static_cast<const char*>(lpvPostData), static_cast<int>(dwPostDataLen));
  m_browser->Navigate(e, true);
}

void CHtmlView::Navigate2(const char* lpszURL, DWORD dwFlags, const CByteArray& baPostedData,
                          const char* lpszTargetFrameName, const char* lpszHeaders) {
  const INT_PTR n = baPostedData.GetSize();
  // An empty array passes null, which makes the request a GET.
  Navigate2(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, n ? baPostedData.GetData() : nullptr,
            static_cast<DWORD>(n));
}

void CHtmlView::GoBack() {
  if (m_browser) m_browser->Go(-1);
}

void CHtmlView::GoForward() {
  if (m_browser) m_browser->Go(1);
}

void CHtmlView::GoHome() { Navigate2(GetHomePage()); }

void CHtmlView::GoSearch() { Navigate2(GetSearchPage()); }

void CHtmlView::Stop() {
  if (m_browser) m_browser->Stop();
}

void CHtmlView::Refresh() {
  if (m_browser) m_browser->Refresh();
}

void CHtmlView::LoadFromString(const char* lpszHtml, const char* lpszBaseURL) {
  if (m_browser) m_browser->ShowString(ToQ(lpszHtml), lpszBaseURL ? AddressUrl(ToQ(lpszBaseURL)) : QUrl());
}

CString CHtmlView::GetLocationURL() const { return m_browser ? FromQ(m_browser->Location().toString()) : CString(); }

CString CHtmlView::GetLocationName() const { return m_browser ? FromQ(m_browser->Title()) : CString(); }

BOOL CHtmlView::GetBusy() const { return m_browser && m_browser->Busy() ? TRUE : FALSE; }

CString CHtmlView::GetDocumentText() const {
  return m_browser && m_browser->Widget() ? FromQ(m_browser->Widget()->toPlainText()) : CString();
}

BOOL CHtmlView::CanGoBack() const { return m_browser && m_browser->CanGo(-1) ? TRUE : FALSE; }

BOOL CHtmlView::CanGoForward() const { return m_browser && m_browser->CanGo(1) ? TRUE : FALSE; }

void CHtmlView::SetHomePage(const char* lpszURL) {
  std::lock_guard lock(g_pagesMutex);
  g_homePage = lpszURL && *lpszURL ? lpszURL : "about:blank";
}

CString CHtmlView::GetHomePage() {
  std::lock_guard lock(g_pagesMutex);
  return g_homePage;
}

void CHtmlView::SetSearchPage(const char* lpszURL) {
  std::lock_guard lock(g_pagesMutex);
  g_searchPage = lpszURL && *lpszURL ? lpszURL : "about:blank";
}

CString CHtmlView::GetSearchPage() {
  std::lock_guard lock(g_pagesMutex);
  return g_searchPage;
}

BOOL CHtmlView::SetExtraTrustedCertificate(const char* lpszPem) {
  // Parsed before the lock is taken, so the lock covers just the assignment.
  const QList<QSslCertificate> certificates =
      lpszPem && *lpszPem ? QSslCertificate::fromData(QByteArray(lpszPem), QSsl::Pem) : QList<QSslCertificate>();
  std::lock_guard lock(g_pagesMutex);
  g_extraCertificates = certificates;
  // Null or empty text clears the list and succeeds. Text without a readable certificate also
  // leaves the list empty, but returns FALSE.
  return lpszPem && *lpszPem && certificates.isEmpty() ? FALSE : TRUE;
}

void CHtmlView::ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut) {
  switch (cmdID) {
    case OLECMDID_ZOOM: {
      // Input and output are independent: null input only queries the level, and both together set
      // it and then report it.
      if (pvaIn) {
        int level = m_nZoom;
        switch (pvaIn->vt) {
          case VT_I4: level = static_cast<int>(pvaIn->lVal); break;
          case VT_I2: level = pvaIn->iVal; break;
          case VT_UI1: level = pvaIn->bVal; break;
          default: break;
        }
        // Levels outside 0 to 4 are ignored, and the output below then reports the unchanged
        // level.
        if (level >= 0 && level <= 4) {
          m_nZoom = level;
          if (m_browser) m_browser->SetZoom(level);
        }
      }
      if (pvaOut) {
        pvaOut->vt = VT_I4;
        pvaOut->lVal = m_nZoom;
      }
      return;
    }
    case OLECMDID_PRINT:
      // Sent as a command rather than called directly, so a derived view's message map can handle
      // it; here both commands lead to OnFilePrint.
      SendMessage(WM_COMMAND, cmdexecopt == OLECMDEXECOPT_DONTPROMPTUSER ? ID_FILE_PRINT_DIRECT : ID_FILE_PRINT, 0);
      return;
    case OLECMDID_PRINTPREVIEW: OnFilePrintPreview(); return;
    case OLECMDID_STOP: Stop(); return;
    case OLECMDID_REFRESH: Refresh(); return;
    default: return;
  }
}

// ---- events (the program's views override them)

void CHtmlView::OnBeforeNavigate2(const char*, DWORD, const char*, CByteArray&, const char*, BOOL*) {}
void CHtmlView::OnNavigateComplete2(const char*) {}
void CHtmlView::OnDocumentComplete(const char*) {}
void CHtmlView::OnTitleChange(const char*) {}
void CHtmlView::OnNavigateError(const char*, const char*, DWORD, BOOL*) {}
void CHtmlView::OnDownloadBegin() {}
void CHtmlView::OnDownloadComplete() {}

// ---- printing: the page laid out again on the printer's page

BOOL CHtmlView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CHtmlView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (!m_browser || !m_browser->Widget()) return;
  const int dpi = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX));
  const QSize page(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
  if (page.isEmpty()) return;
  // Laying out a clone leaves the document on screen with its own width and scroll position.
  m_browser->m_print.reset(m_browser->Widget()->document()->clone());
  // One pixel is enough, as the layout only reads the resolution from it.
  m_browser->m_printDevice = QImage(1, 1, QImage::Format_RGB32);
  // Dots per inch to dots per metre, rounded: 300 dpi gives 11811.
  const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
  m_browser->m_printDevice.setDotsPerMeterX(dotsPerMeter);
  m_browser->m_printDevice.setDotsPerMeterY(dotsPerMeter);
  m_browser->m_print->documentLayout()->setPaintDevice(&m_browser->m_printDevice);
  // The page size is in printer pixels. Device and size must both be set before pageCount, which
  // depends on them.
  m_browser->m_print->setPageSize(QSizeF(page));
  pInfo->SetMaxPage(static_cast<UINT>(std::max(1, m_browser->m_print->pageCount())));
}

void CHtmlView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!m_browser || !m_browser->m_print) return;
  const QSizeF page = m_browser->m_print->pageSize();
  QImage picture(page.toSize(), QImage::Format_RGB32);
  // The same resolution as the layout device, so text is drawn at the size it was laid out for.
  picture.setDotsPerMeterX(m_browser->m_printDevice.dotsPerMeterX());
  picture.setDotsPerMeterY(m_browser->m_printDevice.dotsPerMeterY());
  picture.fill(Qt::white);
  QPainter painter(&picture);
  // Pages lie one below another in the document: with a height of 3000, page 3 starts at 6000, and
  // the painter is moved up by that much to bring it to the top of the picture.
  const double top = page.height() * (pInfo->m_nCurPage - 1);
  painter.translate(0, -top);
  m_browser->m_print->drawContents(&painter, QRectF(QPointF(0, top), page));
  painter.end();
  pDC->DrawImage(0, 0, picture);
}

void CHtmlView::OnEndPrinting(CDC*, CPrintInfo*) {
  // Frees the clone; OnPrint does nothing until the next OnBeginPrinting makes another.
  if (m_browser) m_browser->m_print.reset();
}
