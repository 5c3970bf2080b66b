#include "app/dlgtipdia.h"

#include "app/perfil.h"
#include "app/plantilladialogo.h"
#include "app/resource.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "ui/controls/ctrlconst.h"
#include "ui/gdi/dc.h"
#include "ui/dialogs/ddx.h"
#include "ui/core/resources.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/appdir.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// ---- the light bulb beside "Sabía que..." ---------------------------------------------------------

void Bombilla(QPainter& p, QSize s) {
  const qreal w = s.width();
  const qreal h = s.height();
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal cx = w / 2;

  // Rays around the glass.
  p.setPen(QPen(QColor(244, 176, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
  const QPointF rayos[][2] = {{{cx, 1.5}, {cx, 4.5}},
                              {{cx - 13, 5.5}, {cx - 11, 7.5}},
                              {{cx + 13, 5.5}, {cx + 11, 7.5}},
                              {{cx - 18.5, 17}, {cx - 15.5, 17}},
                              {{cx + 18.5, 17}, {cx + 15.5, 17}}};
  for (const auto& r : rayos) p.drawLine(r[0], r[1]);

  // The glass: a lit sphere narrowing into the neck.
  const qreal radio = w * 0.30;
  const QPointF centro(cx, 7 + radio);
  QPainterPath vidrio;
  vidrio.moveTo(cx - radio * 0.55, centro.y() + radio * 0.83);
  vidrio.arcTo(QRectF(centro.x() - radio, centro.y() - radio, 2 * radio, 2 * radio), 236, -292);
  vidrio.lineTo(cx + radio * 0.42, h * 0.66);
  vidrio.lineTo(cx - radio * 0.42, h * 0.66);
  vidrio.closeSubpath();
  QRadialGradient luz(centro - QPointF(radio * 0.3, radio * 0.35), radio * 1.4);
  luz.setColorAt(0.0, QColor(255, 253, 226));
  luz.setColorAt(0.55, QColor(255, 230, 110));
  luz.setColorAt(1.0, QColor(236, 178, 30));
  p.setBrush(luz);
  p.setPen(QPen(QColor(176, 120, 10), 1.1));
  p.drawPath(vidrio);

  // The filament.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(196, 98, 16), 1.0));
  QPainterPath filamento;
  filamento.moveTo(cx - 4, h * 0.64);
  filamento.lineTo(cx - 3, centro.y() + 1);
  filamento.cubicTo(cx - 1.5, centro.y() - 3, cx + 1.5, centro.y() + 3, cx + 3, centro.y() - 1);
  filamento.lineTo(cx + 4, h * 0.64);
  p.drawPath(filamento);

  // The screw base: grey bands and the contact.
  const qreal base = cx - radio * 0.46;
  const qreal ancho = radio * 0.92;
  for (int i = 0; i < 3; ++i) {
    const qreal y = h * 0.67 + i * 3.6;
    p.setPen(QPen(QColor(96, 96, 104), 0.8));
    p.setBrush(i % 2 == 0 ? QColor(178, 180, 188) : QColor(142, 144, 152));
    p.drawRoundedRect(QRectF(base, y, ancho, 3.4), 1.2, 1.2);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 70, 78));
  const qreal y = h * 0.67 + 3 * 3.6;
  p.drawChord(QRectF(cx - ancho * 0.32, y - 2.5, ancho * 0.64, 6), 180 * 16, 180 * 16);
}

using orv::app::kEstiloBoton;
using orv::app::kEstiloHijo;

// The white area 1000 holds the bulb, "Sabía que..." and, below them, the tip (1004); the dialog
// paints the area itself, so the static that marks it out stays hidden.
orv::DialogTemplate PlantillaTip() {
  return orv::ModalDialogTemplate(
      "Tip del día", CRect(0, 0, 231, 164),
      {
          {"Static", 0xFFFF, "", CRect(11, 8, 220, 131), kEstiloHijo | SS_ETCHEDFRAME, 0},
          {"Static", IDC_TIP_IMAGEN, "", CRect(12, 9, 219, 130), WS_CHILD | SS_LEFT, 0},
          {"Static", IDC_TIP_TEXTO, "", CRect(20, 50, 212, 126), kEstiloHijo | SS_LEFT | SS_NOPREFIX, 0},
          {"Button", IDC_TIP_MOSTRAR, "&Mostrar tips al iniciar", CRect(11, 143, 110, 155), orv::app::kEstiloCasilla,
           0},
          {"Button", IDC_TIP_SIGUIENTE, "&Siguiente", CRect(114, 142, 164, 156), kEstiloBoton | BS_PUSHBUTTON, 0},
          {"Button", IDOK, "&Cerrar", CRect(170, 142, 220, 156), kEstiloBoton | BS_DEFPUSHBUTTON, 0},
      });
}

const orv::ResourceRegistration kRecursos(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  t.AddDialog(IDD_TIP_DIA, PlantillaTip());
  t.AddBitmap(IDB_TIP, 40, 53, Bombilla);
});

// The longest line taken, in characters; the rest of a longer line is skipped with it.
constexpr std::size_t kMaxCaracteresLinea = 999;

// A line is a tip unless it is empty or starts with a blank, a tab, a line break or ';'.
bool EsTip(const std::string& linea) {
  if (linea.empty()) return false;
  const char c = linea.front();
  return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';';
}

// Reads one line (without its line break) from `archivo`; false at the end of the file. The byte
// order mark of a file written by a Windows editor is not part of the first line.
bool LeerLinea(std::FILE* archivo, std::string& linea) {
  linea.clear();
  // The mark is passed over before the line is read: it takes no place among its characters.
  if (std::ftell(archivo) == 0) {
    char marca[3];
    if (std::fread(marca, 1, sizeof marca, archivo) != sizeof marca || std::memcmp(marca, "\xEF\xBB\xBF", 3) != 0)
      std::fseek(archivo, 0, SEEK_SET);
  }
  std::size_t caracteres = 0;
  bool lleno = false;
  bool algo = false;
  for (int c; (c = std::getc(archivo)) != EOF;) {
    algo = true;
    if (c == '\n') break;
    // Continuation bytes of UTF-8 belong to the character before them.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      if (caracteres == kMaxCaracteresLinea) lleno = true;
      else ++caracteres;
    }
    if (!lleno) linea.push_back(static_cast<char>(c));
  }
  if (!algo) return false;
  if (!linea.empty() && linea.back() == '\r') linea.pop_back();
  return true;
}

}  // namespace

// ---- the reader -----------------------------------------------------------------------------------

CLectorTips::~CLectorTips() {
  if (m_archivo) std::fclose(m_archivo);
}

BOOL CLectorTips::Abrir(const CString& ruta) {
  using namespace orv::app::perfil;
  if (m_archivo) {
    std::fclose(m_archivo);
    m_archivo = nullptr;
  }
  m_strTip.Empty();
  const std::string archivo = orv::ResolvePath(ruta.View());
  m_archivo = std::fopen(archivo.c_str(), "rb");
  if (!m_archivo) return FALSE;

  m_nPosicion = LeerEntero(kTip, kFilePos, 0);
  // The modification time as ctime writes it, without its line break: a file changed since the
  // stored time starts again at its first tip.
  std::string sello = orv::LastWriteTimeText(archivo);
  while (!sello.empty() && (sello.back() == '\n' || sello.back() == '\r' || sello.back() == ' ')) sello.pop_back();
  if (CString(sello) != LeerTexto(kTip, kTimeStamp)) {
    m_nPosicion = 0;
    EscribirTexto(kTip, kTimeStamp, sello.c_str());
  }
  return TRUE;
}

BOOL CLectorTips::IrAPosicionGuardada() {
  if (!m_archivo || m_nPosicion < 0) return FALSE;
  if (m_nPosicion == 0) return std::fseek(m_archivo, 0, SEEK_SET) == 0 ? TRUE : FALSE;
  // A kept position falls on the start of a line. One that does not (the file was rewritten
  // within the second its time records) goes on to the next line rather than show part of one.
  if (std::fseek(m_archivo, m_nPosicion - 1, SEEK_SET) != 0) return FALSE;
  for (int c = std::getc(m_archivo); c != '\n' && c != EOF;) c = std::getc(m_archivo);
  std::clearerr(m_archivo);
  return TRUE;
}

BOOL CLectorTips::LeerSiguienteTip() {
  m_strTip.Empty();
  if (!m_archivo) return FALSE;
  bool vuelta = false;
  std::string linea;
  for (;;) {
    if (LeerLinea(m_archivo, linea)) {
      if (EsTip(linea)) {
        m_strTip = std::move(linea);
        return TRUE;
      }
      continue;
    }
    // The end of the file: once from wherever the reading began, then after a whole pass, which
    // found no tip at all.
    if (vuelta) return TRUE;
    vuelta = true;
    if (std::fseek(m_archivo, 0, SEEK_SET) != 0) return FALSE;
    std::clearerr(m_archivo);
  }
}

void CLectorTips::Cerrar() {
  if (!m_archivo) return;
  const long posicion = std::ftell(m_archivo);
  if (posicion >= 0)
    orv::app::perfil::EscribirEntero(orv::app::perfil::kTip, orv::app::perfil::kFilePos,
                                     static_cast<int>(std::min<long>(posicion, INT_MAX)));
  std::fclose(m_archivo);
  m_archivo = nullptr;
}

// ---- the dialog -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgTipDia, CDialog)

BEGIN_MESSAGE_MAP(CDlgTipDia, CDialog)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(IDC_TIP_SIGUIENTE, &CDlgTipDia::OnSiguiente)
END_MESSAGE_MAP()

CDlgTipDia::CDlgTipDia(CWnd* pParent) : CDialog(IDD_TIP_DIA, pParent) {
  using namespace orv::app::perfil;
  m_bMostrarAlIniciar = LeerEntero(kTip, kStartUp, 0) == 0 ? TRUE : FALSE;
  if (!m_lector.Abrir(GetAppDirectory() + "Datos/General/tips.txt")) {
    m_strTip.LoadString(IDS_TIP_SIN_ARCHIVO);
    return;
  }
  if (!m_lector.IrAPosicionGuardada()) {
    AfxMessageBox(IDS_TIP_ERROR_LEER);
    return;
  }
  LeerSiguiente();
}

CDlgTipDia::~CDlgTipDia() { m_lector.Cerrar(); }

void CDlgTipDia::LeerSiguiente() {
  if (!m_lector.LeerSiguienteTip()) AfxMessageBox(IDS_TIP_ERROR_LEER);
  m_strTip = m_lector.GetTip();
}

BOOL CDlgTipDia::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_lector.EstaAbierto()) {
    if (CWnd* siguiente = GetDlgItem(IDC_TIP_SIGUIENTE)) siguiente->EnableWindow(FALSE);
  }
  return TRUE;
}

void CDlgTipDia::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_TIP_MOSTRAR, m_bMostrarAlIniciar);
  DDX_Text(pDX, IDC_TIP_TEXTO, m_strTip);
}

void CDlgTipDia::OnSiguiente() {
  LeerSiguiente();
  // Only the text: the check box keeps what the user made of it.
  SetDlgItemText(IDC_TIP_TEXTO, m_strTip);
}

void CDlgTipDia::OnOK() {
  CDialog::OnOK();
  orv::app::perfil::EscribirEntero(orv::app::perfil::kTip, orv::app::perfil::kStartUp, m_bMostrarAlIniciar ? 0 : 1);
}

void CDlgTipDia::OnPaint() {
  CPaintDC dc(this);
  CWnd* area = GetDlgItem(IDC_TIP_IMAGEN);
  if (!area) return;
  CRect rect;
  area->GetWindowRect(&rect);
  ScreenToClient(&rect);
  dc.FillSolidRect(&rect, RGB(255, 255, 255));

  CBitmap bombilla;
  BITMAP bm{};
  if (bombilla.LoadBitmap(IDB_TIP) && bombilla.GetBitmap(&bm)) {
    CDC memoria;
    if (memoria.CreateCompatibleDC(&dc)) {
      CBitmap* anterior = memoria.SelectObject(&bombilla);
      dc.BitBlt(rect.left, rect.top, bm.bmWidth, bm.bmHeight, &memoria, 0, 0, SRCCOPY);
      memoria.SelectObject(anterior);
    }
  }

  // "Sabía que..." on one line right of the bulb, centred in the bulb's height, in a larger bold
  // version of the dialog's font.
  CString sabia;
  sabia.LoadString(IDS_TIP_SABIA_QUE);
  LOGFONT lf{};
  GetDialogFont()->GetLogFont(&lf);
  lf.lfHeight = lf.lfHeight ? lf.lfHeight * 3 / 2 : -16;
  lf.lfWeight = FW_BOLD;
  CFont grande;
  grande.CreateFontIndirect(&lf);
  CFont* anterior = dc.SelectObject(&grande);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  CRect texto(rect.left + bm.bmWidth + 6, rect.top, rect.right, rect.top + (bm.bmHeight ? bm.bmHeight : 53));
  dc.DrawText(sabia, &texto, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.SelectObject(anterior);
}

HBRUSH CDlgTipDia::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(IDC_TIP_TEXTO)) {
    pDC->SetBkColor(RGB(255, 255, 255));
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
