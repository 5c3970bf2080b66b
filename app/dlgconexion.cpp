#include "app/dlgconexion.h"

#include "app/perfil.h"
#include "app/plantilladialogo.h"
#include "app/resource.h"
#include "profile/secret.h"
#include "ui/controls/ctrlconst.h"
#include "ui/gdi/dc.h"
#include "ui/dialogs/ddx.h"
#include "ui/core/resources.h"
#include "ui/gdi/wnddc.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

namespace {

// ---- the banner across the top: the name on a deep blue band with a candle chart ----------------

void Banner(QPainter& p, QSize s) {
  const qreal w = s.width();
  const qreal h = s.height();
  p.setRenderHint(QPainter::Antialiasing, true);

  QLinearGradient fondo(0, 0, w, 0);
  fondo.setColorAt(0.0, QColor(10, 32, 72));
  fondo.setColorAt(0.55, QColor(18, 62, 118));
  fondo.setColorAt(1.0, QColor(30, 104, 156));
  p.fillRect(QRectF(0, 0, w, h), fondo);

  // A faint price grid behind the chart.
  p.setPen(QPen(QColor(255, 255, 255, 22), 1));
  for (qreal x = w * 0.55; x < w; x += 16) p.drawLine(QPointF(x, 0), QPointF(x, h - 3));
  for (qreal y = 8; y < h - 3; y += 10) p.drawLine(QPointF(w * 0.55, y), QPointF(w, y));

  // Candles of a rising market (open, close, high, low as fractions of the height, top = 0).
  struct Vela {
    qreal abre, cierra, alto, bajo;
  };
  static const Vela velas[] = {
      {0.78, 0.70, 0.64, 0.84}, {0.70, 0.74, 0.62, 0.80}, {0.74, 0.62, 0.56, 0.78}, {0.62, 0.58, 0.50, 0.68},
      {0.58, 0.66, 0.54, 0.72}, {0.66, 0.52, 0.46, 0.70}, {0.52, 0.44, 0.38, 0.56}, {0.44, 0.50, 0.40, 0.58},
      {0.50, 0.38, 0.32, 0.54}, {0.38, 0.30, 0.24, 0.42}, {0.30, 0.34, 0.22, 0.40}, {0.34, 0.22, 0.16, 0.36},
      {0.22, 0.18, 0.12, 0.28}, {0.18, 0.12, 0.08, 0.24},
  };
  const int n = static_cast<int>(std::size(velas));
  const qreal x0 = w * 0.60;
  const qreal paso = (w - 10 - x0) / n;
  QPainterPath media;
  for (int i = 0; i < n; ++i) {
    const Vela& v = velas[i];
    const qreal cx = x0 + paso * (i + 0.5);
    const bool sube = v.cierra < v.abre;
    const QColor color = sube ? QColor(96, 214, 140) : QColor(238, 104, 92);
    p.setPen(QPen(color, 1));
    p.drawLine(QPointF(cx, v.alto * h), QPointF(cx, v.bajo * h));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal arriba = std::min(v.abre, v.cierra) * h;
    const qreal alto = std::max<qreal>(std::abs(v.abre - v.cierra) * h, 1.0);
    p.drawRect(QRectF(cx - paso * 0.28, arriba, paso * 0.56, alto));
    // A smooth average a little behind the closes.
    const qreal y = (i == 0 ? v.cierra : (v.cierra + velas[i - 1].cierra) / 2 + 0.04) * h;
    if (i == 0) media.moveTo(cx, y);
    else media.lineTo(cx, y);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 214, 92, 220), 1.4));
  p.drawPath(media);

  // The name and what the workstation is for.
  QFont nombre = p.font();
  nombre.setStyleHint(QFont::SansSerif);
  nombre.setBold(true);
  nombre.setPixelSize(static_cast<int>(h * 0.50));
  p.setFont(nombre);
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRectF(14, 2, w * 0.55, h * 0.62), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvantis"));
  QFont lema = nombre;
  lema.setBold(false);
  lema.setPixelSize(std::max(8, static_cast<int>(h * 0.20)));
  p.setFont(lema);
  p.setPen(QColor(188, 214, 242));
  p.drawText(QRectF(15, h * 0.62, w * 0.58, h * 0.30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Análisis técnico y sistemas de trading"));

  // An amber rule along the bottom edge.
  p.fillRect(QRectF(0, h - 2, w, 2), QColor(236, 168, 44));
}

using orv::app::kEstiloBoton;
using orv::app::kEstiloCampo;
using orv::app::kEstiloHijo;

// The banner takes the top 28 units (400 x 51 pixels across the dialog's width).
orv::DialogTemplate PlantillaConexion() {
  return orv::ModalDialogTemplate(
      "Conexión", CRect(0, 0, 220, 119),
      {
          {"Edit", IDC_CONEXION_USUARIO, "", CRect(68, 44, 204, 56), kEstiloCampo, 0},
          {"Edit", IDC_CONEXION_PASSWORD, "", CRect(68, 63, 204, 75), kEstiloCampo | ES_PASSWORD, 0},
          {"Static", IDC_CONEXION_ETIQUETA_USUARIO, "Usuario:", CRect(16, 46, 64, 54), kEstiloHijo | SS_LEFT, 0},
          {"Static", IDC_CONEXION_ETIQUETA_PASSWORD, "Contraseña:", CRect(16, 65, 64, 73), kEstiloHijo | SS_LEFT, 0},
          {"Button", IDOK, "Conectar", CRect(92, 97, 148, 111), kEstiloBoton | BS_DEFPUSHBUTTON, 0},
          {"Button", IDCANCEL, "Sin conexión", CRect(152, 97, 212, 111), kEstiloBoton | BS_PUSHBUTTON, 0},
          {"Static", 0xFFFF, "", CRect(8, 35, 212, 86), kEstiloHijo | SS_ETCHEDFRAME, 0},
      });
}

const orv::ResourceRegistration kRecursos(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  t.AddDialog(IDD_CONEXION, PlantillaConexion());
  t.AddBitmap(IDB_BANNER_CONEXION, 400, 51, Banner);
});

// Overwrites the text's bytes before emptying it, so a password does not linger in freed memory.
void Borrar(CString& texto) {
  for (int i = 0; i < texto.GetLength(); ++i) texto.SetAt(i, '\0');
  texto.Empty();
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgConexion, CDialog)

// The map holds no entry of its own (painting reaches OnPaint directly), so its class alias goes
// unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-local-typedefs"
BEGIN_MESSAGE_MAP(CDlgConexion, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()
#pragma GCC diagnostic pop

CDlgConexion::CDlgConexion(CWnd* pParent) : CDialog(IDD_CONEXION, pParent) {}

CDlgConexion::~CDlgConexion() { OlvidarPassword(); }

void CDlgConexion::OlvidarPassword() { Borrar(m_strPassword); }

int CDlgConexion::Ejecutar() {
  using namespace orv::app::perfil;
  m_strUsuario = LeerTexto(kAcceso, kUsuario);
  // Only a value this user protected opens; anything else (a plain text, another user's value, a
  // damaged one) is no password at all.
  std::optional<std::string> password = orv::UnprotectSecret(LeerTexto(kAcceso, kPassword).View());
  OlvidarPassword();
  if (password) {
    m_strPassword = *password;
    std::fill(password->begin(), password->end(), '\0');
  }

  if (GetSolicitarUsuarioPassword() || m_strUsuario.IsEmpty() || !password) {
    const int resultado = DoModal();
    if (resultado != IDOK) OlvidarPassword();
    return resultado;
  }
  return IDOK;
}

int CDlgConexion::Preguntar() {
  using namespace orv::app::perfil;
  m_strUsuario = LeerTexto(kAcceso, kUsuario);
  OlvidarPassword();  // the stored one is the refused one: the user types another
  const int resultado = DoModal();
  if (resultado != IDOK) OlvidarPassword();
  return resultado;
}

BOOL CDlgConexion::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_banner.GetSafeHandle()) m_banner.LoadBitmap(IDB_BANNER_CONEXION);
  // A known user goes straight to the password.
  if (!m_strUsuario.IsEmpty()) {
    if (CWnd* password = GetDlgItem(IDC_CONEXION_PASSWORD)) {
      GotoDlgCtrl(password);
      return FALSE;
    }
  }
  return TRUE;
}

void CDlgConexion::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CONEXION_USUARIO, m_strUsuario);
  DDV_MaxChars(pDX, m_strUsuario, kMaxCaracteres);
  DDX_Text(pDX, IDC_CONEXION_PASSWORD, m_strPassword);
  DDV_MaxChars(pDX, m_strPassword, kMaxCaracteres);
}

void CDlgConexion::OnOK() {
  if (!UpdateData(TRUE)) return;
  using namespace orv::app::perfil;
  // The pair is stored even when it is the one stored before; an empty password too, protected
  // like any other. Should no protected form be had, nothing readable is left behind: the next
  // start then asks again.
  std::string protegida = orv::ProtectSecret(m_strPassword.View());
  EscribirTexto(kAcceso, kUsuario, m_strUsuario);
  EscribirTexto(kAcceso, kPassword, protegida.c_str());
  EndDialog(IDOK);
}

void CDlgConexion::OnPaint() {
  CPaintDC dc(this);
  if (!m_banner.GetSafeHandle()) return;
  BITMAP bm{};
  m_banner.GetBitmap(&bm);
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
  // The banner spans the client area's width, keeping its proportions.
  CRect cliente;
  GetClientRect(&cliente);
  const int alto = MulDiv(bm.bmHeight, cliente.Width(), bm.bmWidth);
  CDC memoria;
  if (!memoria.CreateCompatibleDC(&dc)) return;
  CBitmap* anterior = memoria.SelectObject(&m_banner);
  dc.SetStretchBltMode(HALFTONE);
  dc.StretchBlt(0, 0, cliente.Width(), alto, &memoria, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  memoria.SelectObject(anterior);
}
