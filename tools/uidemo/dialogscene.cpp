// The dialog scene: a dialog that holds every control of the window layer (filled through the
// modal driver the way a user would fill it) and a property sheet of two pages.
#include "scenes.h"

#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/ddx.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/dialogs/propsheet.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/controls/richedit.h"
#include "ui/core/timers.h"
#include "ui/core/userinput.h"

#include <QLinearGradient>

#include <cstring>

namespace uidemo {
namespace {

namespace input = orv::input;

// Describes a dialog and two property pages as templates in memory, runs them modally and, off
// screen, works them with simulated input. RunDialogScene registers the templates first, since the
// dialogs refer to them by resource id. It then puts a manual clock and a scripted driver in
// place, and the driver's callback fills the open dialog, takes its picture and presses the
// closing button, which lets DoModal return. Control ids tie the parts together: the template
// places a control, the data exchange binds it and the script finds it by the same id.
constexpr UINT kDlgControles = 9201, kPageConfig = 9202, kPageSesiones = 9203, kBitmapLogo = 9204, kClipTrabajo = 9205;

// Numbers run on from each set value, so kClave is 1002 and kDecimales 2002. The 2001 run belongs
// to the property pages. A name put in the middle shifts those after it, which is harmless while
// code uses the names.
enum : int {
  kNombre = 1001, kClave, kSoloLectura, kHora, kFinDia, kTicks, kIzquierda, kDerecha, kDias, kSpin, kMeses, kDireccionWeb,
  kSimbolos, kNotas, kProgreso, kLista, kArbol, kPestanas, kDeslizador, kLog, kCalendario, kFecha, kAnimacion, kLogo,
  kBanda, kEnlace, kBlanco, kMarco,
  kCodigo = 2001, kDecimales, kEscala, kSesiones
};

// Takes a width and height and turns them into the right and bottom edges CRect wants: x 60, y 15,
// cx 86, cy 12 give (60, 15, 146, 27). Callers pass just the styles beyond WS_CHILD and
// WS_VISIBLE.
orv::DialogItemTemplate Item(const char* cls, int id, const char* text, int x, int y, int cx, int cy, DWORD style,
                             std::vector<CString> strings = {}) {
  orv::DialogItemTemplate t{cls, static_cast<UINT>(id), text, CRect(x, y, x + cx, y + cy), WS_CHILD | WS_VISIBLE | style, 0};
  t.strings = std::move(strings);
  return t;
}

orv::DialogTemplate ControlsTemplate() {
  orv::DialogTemplate t;
  t.caption = "Todos los controles";
  t.rect = CRect(0, 0, 462, 270);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  const DWORD tab = WS_TABSTOP, border = WS_BORDER | WS_TABSTOP;
  // The order of the items matters: it is the tab order, and a label's mnemonic goes to the
  // control after it. The radio buttons form a group from the WS_GROUP on kIzquierda up to the
  // WS_GROUP on the "Días:" label. UDS_AUTOBUDDY pairs the spin with the control just before it,
  // so kDias must stay directly above kSpin.
  t.items = {
      Item("Button", 0xFFFF, "Datos ", 7, 4, 146, 116, BS_GROUPBOX),
      Item("Static", 0xFFFF, "&Nombre:", 13, 17, 45, 8, SS_LEFT),
      Item("Edit", kNombre, "", 60, 15, 86, 12, border | ES_AUTOHSCROLL),
      Item("Static", 0xFFFF, "Clave:", 13, 31, 45, 8, SS_LEFT),
      Item("Edit", kClave, "", 60, 29, 86, 12, border | ES_AUTOHSCROLL | ES_PASSWORD),
      Item("Static", 0xFFFF, "Sólo lectura:", 13, 45, 45, 8, SS_LEFT),
      Item("Edit", kSoloLectura, "", 60, 43, 86, 12, border | ES_READONLY),
      Item("Static", 0xFFFF, "Hora:", 13, 59, 45, 8, SS_LEFT),
      Item("Edit", kHora, "", 60, 57, 36, 12, border | ES_CENTER),
      Item("Button", kFinDia, "Fin Día.", 13, 73, 60, 10, tab | BS_AUTOCHECKBOX),
      Item("Button", kTicks, "Ticks.", 80, 73, 60, 10, tab | BS_AUTOCHECKBOX | WS_DISABLED),
      Item("Button", kIzquierda, "Izq. a Dch.", 13, 87, 62, 10, tab | WS_GROUP | BS_AUTORADIOBUTTON),
      Item("Button", kDerecha, "Dch. a Izq.", 80, 87, 62, 10, BS_AUTORADIOBUTTON),
      Item("Static", 0xFFFF, "Días:", 13, 103, 45, 8, SS_LEFT | WS_GROUP),
      Item("Edit", kDias, "", 60, 101, 44, 12, border | ES_NUMBER),
      Item("msctls_updown32", kSpin, "", 104, 101, 10, 12, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS),
      Item("ComboBox", kMeses, "", 7, 124, 146, 80, tab | CBS_DROPDOWNLIST | WS_VSCROLL,
           {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio"}),
      Item("ComboBox", kDireccionWeb, "", 7, 140, 146, 80, tab | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
           {"http://127.0.0.1/", "http://127.0.0.1/noticias"}),
      Item("ListBox", kSimbolos, "", 7, 156, 146, 46, border | WS_VSCROLL | LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
           {"TEF", "SAN", "BBVA", "REP", "ITX", "IBE"}),
      Item("Edit", kNotas, "", 7, 206, 146, 36, border | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL),
      Item("msctls_progress32", kProgreso, "", 7, 248, 146, 10, WS_BORDER),
      Item("SysListView32", kLista, "", 160, 4, 146, 72, border | LVS_REPORT | LVS_SHOWSELALWAYS),
      Item("SysTreeView32", kArbol, "", 160, 80, 146, 60, border | TVS_HASBUTTONS | TVS_LINESATROOT),
      Item("SysTabControl32", kPestanas, "", 160, 144, 146, 40, tab),
      Item("Static", kBlanco, "Fondo blanco del control", 166, 162, 134, 16, SS_CENTER | SS_CENTERIMAGE),
      Item("msctls_trackbar32", kDeslizador, "", 160, 187, 146, 16, tab | TBS_AUTOTICKS),
      Item("RichEdit20A", kLog, "", 160, 206, 146, 52, border | ES_MULTILINE | ES_READONLY | WS_VSCROLL),
      Item("SysMonthCal32", kCalendario, "", 313, 4, 144, 100, tab),
      Item("SysDateTimePick32", kFecha, "", 313, 110, 94, 14, tab | DTS_SHORTDATEFORMAT),
      Item("SysAnimate32", kAnimacion, "", 416, 104, 38, 28, ACS_CENTER),
      Item("Static", kLogo, "#9204", 313, 134, 64, 22, SS_BITMAP),
      Item("ReBarWindow32", kBanda, "", 313, 162, 144, 18, RBS_BANDBORDERS | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER),
      Item("Button", kEnlace, "www.orvantis.example", 313, 186, 144, 10, tab),
      Item("Static", kMarco, "", 313, 200, 144, 26, SS_ETCHEDFRAME),
      Item("Static", 0xFFFF, "Marco grabado", 319, 209, 132, 8, SS_CENTER),
      Item("Button", IDOK, "&Aceptar", 351, 248, 50, 14, tab | BS_DEFPUSHBUTTON),
      Item("Button", IDCANCEL, "&Cancelar", 407, 248, 50, 14, tab | BS_PUSHBUTTON),
  };
  return t;
}

// A page is a child window that the sheet hosts, hence WS_CHILD where the dialog has WS_POPUP. The
// caption becomes the text of the page's tab.
orv::DialogTemplate PageTemplate(const char* caption, std::vector<orv::DialogItemTemplate> items) {
  orv::DialogTemplate t;
  t.caption = caption;
  t.rect = CRect(0, 0, 220, 110);
  t.style = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_SETFONT;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.items = std::move(items);
  return t;
}

void RegisterResources() {
  // A static local is initialised once, so later calls skip the lambda and the resources are not
  // added twice.
  static const bool done = [] {
    orv::Resources("uidemo")
        .AddDialog(kDlgControles, ControlsTemplate())
        .AddDialog(kPageConfig,
                   PageTemplate("Configuración",
                                {Item("Static", 0xFFFF, "Código:", 7, 9, 50, 8, SS_LEFT),
                                 Item("Edit", kCodigo, "", 60, 7, 80, 12, WS_BORDER | WS_TABSTOP),
                                 Item("Static", 0xFFFF, "Decimales:", 7, 25, 50, 8, SS_LEFT),
                                 Item("Edit", kDecimales, "", 60, 23, 30, 12, WS_BORDER | WS_TABSTOP | ES_NUMBER),
                                 Item("Static", 0xFFFF, "Precio Escala:", 7, 41, 50, 8, SS_LEFT),
                                 Item("ComboBox", kEscala, "", 60, 39, 80, 60, WS_TABSTOP | CBS_DROPDOWNLIST,
                                      {"10000", "1000", "100", "10", "As Is", "1/2", "1/4", "1/8"})}))
        .AddDialog(kPageSesiones, PageTemplate("Sesiones", {Item("SysListView32", kSesiones, "", 7, 7, 206, 96,
                                                                 WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL)}))
        .AddBitmap(kBitmapLogo, 110, 36, [](QPainter& p, QSize s) {
          QLinearGradient g(0, 0, s.width(), 0);
          g.setColorAt(0, QColor(10, 36, 106));
          g.setColorAt(1, QColor(166, 202, 240));
          p.fillRect(QRect(QPoint(0, 0), s), g);
          p.setPen(QColor(255, 255, 255));
          QFont f = p.font();
          f.setBold(true);
          f.setPixelSize(16);
          p.setFont(f);
          p.drawText(QRect(QPoint(0, 0), s), Qt::AlignCenter, QStringLiteral("Orvantis"));
        });
    // OnInitDialog opens the clip by this same id, so it has to be registered before the dialog
    // runs.
    orv::RegisterAnimation(kClipTrabajo, orv::WorkingAnimation(QSize(28, 28), 12, 80));
    return true;
  }();
  (void)done;
}

class CDlgControles : public CDialog {
public:
  explicit CDlgControles(CWnd* parent) : CDialog(kDlgControles, parent) {}

  // These values are what the controls show at first. A successful exchange on OK overwrites them
  // with what the user left.
  CString m_strNombre = "Mercado continuo";
  CString m_strClave;
  CString m_strSoloLectura = "No se puede cambiar";
  int m_bFinDia = BST_UNCHECKED;
  // Index within the radio group, not a control id: 0 is kIzquierda and 1 is kDerecha.
  int m_nDireccion = 0;
  long m_nDias = 500;
  // Zero-based index into the strings of kMeses, so 2 selects "Marzo".
  int m_nMes = 2;

  // The wrappers have no window until DDX_Control attaches them during the first data exchange.
  // m_direccion and m_tip are not in the template; OnInitDialog creates both.
  CEdit m_hora;
  CListCtrl m_lista;
  CTreeCtrl m_arbol;
  CTabCtrl m_pestanas;
  CSpinButtonCtrl m_spin;
  CProgressCtrl m_progreso;
  CSliderCtrl m_deslizador;
  CRichEditCtrl m_log;
  CMonthCalCtrl m_calendario;
  CDateTimeCtrl m_fecha;
  CAnimateCtrl m_animacion;
  CReBarCtrl m_banda;
  CComboBoxEx m_direccion;
  CBCGURLLinkButton m_enlace;
  CToolTipCtrl m_tip;

  BOOL PreTranslateMessage(MSG* pMsg) override {
    // The tip sees mouse messages just as they are relayed here, and this comes before the base
    // class because that may consume the message. The handle test covers messages that arrive
    // before OnInitDialog has created the tip.
    if (m_tip.m_hWnd) m_tip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
  }

  void AddLine(const char* text, COLORREF colour, bool bold) {
    const long n = m_log.GetTextLength();
    // An empty selection at the end makes ReplaceSel insert there instead of overwriting text. In
    // an empty log n is 0, so the later selection starts at the beginning of the new line.
    m_log.SetSel(n, n);
    m_log.ReplaceSel((CString(text) + "\r\n").GetString());
    m_log.SetSel(n, m_log.GetTextLength());
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    // The mask names the attributes to change and dwEffects gives their state. CFM_UNDERLINE is in
    // the mask with no matching effect, so underlining is switched off, as is bold when the
    // argument is false.
    cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
    cf.crTextColor = colour;
    cf.dwEffects = bold ? CFE_BOLD : 0;
    m_log.SetSelectionCharFormat(cf);
    m_log.HideSelection(TRUE, FALSE);
  }

protected:
  // Runs in both directions: members to controls when the dialog opens, controls to members on OK.
  // Each DDV check follows the DDX of its own control, because a failed check returns the focus to
  // the control exchanged last. kSimbolos, kNotas and kDireccionWeb are not listed, so what is
  // entered there reaches no member.
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kNombre, m_strNombre);
    DDV_MaxChars(pDX, m_strNombre, 50);
    DDX_Text(pDX, kClave, m_strClave);
    DDV_MaxChars(pDX, m_strClave, 20);
    DDX_Text(pDX, kSoloLectura, m_strSoloLectura);
    DDX_Check(pDX, kFinDia, m_bFinDia);
    DDX_Radio(pDX, kIzquierda, m_nDireccion);
    DDX_Text(pDX, kDias, m_nDias);
    DDV_MinMaxLong(pDX, m_nDias, 1, 2147483647);
    DDX_CBIndex(pDX, kMeses, m_nMes);
    // Attaches the wrapper on the first pass; later passes find it attached and leave it alone.
    DDX_Control(pDX, kHora, m_hora);
    DDX_Control(pDX, kLista, m_lista);
    DDX_Control(pDX, kArbol, m_arbol);
    DDX_Control(pDX, kPestanas, m_pestanas);
    DDX_Control(pDX, kSpin, m_spin);
    DDX_Control(pDX, kProgreso, m_progreso);
    DDX_Control(pDX, kDeslizador, m_deslizador);
    DDX_Control(pDX, kLog, m_log);
    DDX_Control(pDX, kCalendario, m_calendario);
    DDX_Control(pDX, kFecha, m_fecha);
    DDX_Control(pDX, kAnimacion, m_animacion);
    DDX_Control(pDX, kBanda, m_banda);
    DDX_Control(pDX, kEnlace, m_enlace);
  }

  BOOL OnInitDialog() override {
    // Must come first: the base class runs the data exchange that attaches the wrappers used in
    // the rest of this method.
    CDialog::OnInitDialog();
    m_hora.SetMask("##:##");
    m_hora.SetWindowText("09:00");
    // The range goes before the position because an up-down control limits its position to the
    // range, and 500 lies outside the default one, which ends at 100.
    m_spin.SetRange(1, 9999);
    m_spin.SetPos(static_cast<int>(m_nDias));

    m_lista.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_lista.InsertColumn(0, "Código", LVCFMT_LEFT, 70);
    m_lista.InsertColumn(1, "Nombre", LVCFMT_LEFT, 110);
    const char* rows[][2] = {{"TEF", "Telefónica"}, {"SAN", "Santander"}, {"REP", "Repsol"}, {"ITX", "Inditex"}};
    for (int i = 0; i < 4; ++i) {
      // The row has to exist before the text of its second column can be set.
      m_lista.InsertItem(i, rows[i][0]);
      m_lista.SetItemText(i, 1, rows[i][1]);
    }
    // Needs the LVS_EX_CHECKBOXES style set above, which supplies the check box images.
    m_lista.SetCheck(0);

    HTREEITEM mercados = m_arbol.InsertItem("Mercados");
    m_arbol.InsertItem("Continuo", mercados);
    m_arbol.InsertItem("Futuros", mercados);
    HTREEITEM favoritos = m_arbol.InsertItem("Favoritos");
    m_arbol.InsertItem("Noticias", favoritos);
    // Expanding waits until the children are in, since an item without children has nothing to
    // open.
    m_arbol.Expand(mercados, TVE_EXPAND);

    m_pestanas.InsertItem(0, "STATUS");
    m_pestanas.InsertItem(1, "#bolsa");
    m_pestanas.InsertItem(2, "pedro");

    m_progreso.SendMessage(PBM_SETRANGE32, 0, 100);
    m_progreso.SendMessage(PBM_SETSTEP, 10);
    // Six steps of 10 in a range of 0 to 100 leave the bar at 60.
    for (int i = 0; i < 6; ++i) m_progreso.StepIt();

    m_deslizador.SetRange(0, 20);
    m_deslizador.SetTicFreq(2);
    m_deslizador.SetPos(5);

    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    std::strcpy(cf.szFaceName, "MS Sans Serif");
    // The height is in twips, 20 to a point, so 160 is the 8 points of the dialog font. The
    // default format is set before the first AddLine so that the lines take this face and size.
    cf.yHeight = 160;
    m_log.SetDefaultCharFormat(cf);
    AddLine("* Conectado a 127.0.0.1", RGB(0, 0, 128), true);
    AddLine("* pedro se ha unido a #bolsa", RGB(0, 140, 0), true);
    AddLine("<pedro> ¿Cómo va el Ibex?", RGB(0, 0, 0), true);
    AddLine("<yo> Sube un 1,2 %", RGB(0, 0, 140), true);

    m_calendario.SetCurSel(COleDateTime(2004, 3, 15, 0, 0, 0));
    // The control has a short date format, so the 17:30 is held but not displayed.
    m_fecha.SetTime(COleDateTime(2004, 3, 15, 17, 30, 0));
    m_animacion.Open(kClipTrabajo);
    // Plays from frame 0 to the last frame, the first -1, and repeats without end, the second -1.
    m_animacion.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));

    // A band with a label and an address box.
    m_direccion.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 100), this, 59393);
    m_direccion.SetFont(*GetDialogFont());
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT;
    // An index of -1 appends the item.
    item.iItem = -1;
    item.pszText = const_cast<char*>("http://127.0.0.1/");
    m_direccion.InsertItem(&item);
    CRect box;
    m_direccion.GetWindowRect(&box);
    REBARBANDINFO band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_STYLE | RBBIM_TEXT | RBBIM_CHILD | RBBIM_CHILDSIZE;
    band.fStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP;
    band.lpText = const_cast<char*>("Dirección");
    band.hwndChild = m_direccion.m_hWnd;
    band.cyMinChild = static_cast<UINT>(box.Height());
    m_banda.SetFont(*GetDialogFont());
    m_banda.InsertBand(static_cast<UINT>(-1), &band);

    m_enlace.SetURLPrefix("http://");
    m_enlace.SizeToContent();

    m_tip.Create(this);
    m_tip.AddTool(GetDlgItem(IDOK), "Guarda los datos y cierra");
    // TRUE leaves the initial focus to the dialog manager.
    return TRUE;
  }

  HBRUSH__* OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override {
    // A stock brush belongs to the system, so returning it on every call leaks nothing and nobody
    // has to delete it.
    if (pWnd && pWnd->GetDlgCtrlID() == kBlanco) return static_cast<HBRUSH__*>(GetStockObject(WHITE_BRUSH));
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  }
};

class CPaginaConfig : public CPropertyPage {
public:
  CPaginaConfig() : CPropertyPage(kPageConfig) {}
  CString m_strCodigo = "AAPL";
  int m_nDecimales = 2;
  // Zero-based index into the strings of kEscala: 4 is "As Is".
  int m_nEscala = 4;

protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kCodigo, m_strCodigo);
    DDV_MaxChars(pDX, m_strCodigo, 20);
    DDX_Text(pDX, kDecimales, m_nDecimales);
    DDV_MinMaxInt(pDX, m_nDecimales, 0, 8);
    DDX_CBIndex(pDX, kEscala, m_nEscala);
  }
};

class CPaginaSesiones : public CPropertyPage {
public:
  CPaginaSesiones() : CPropertyPage(kPageSesiones) {}

protected:
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    auto* list = static_cast<CListCtrl*>(GetDlgItem(kSesiones));
    list->InsertColumn(0, "Día", LVCFMT_LEFT, 80);
    list->InsertColumn(1, "Apertura", LVCFMT_CENTER, 70);
    list->InsertColumn(2, "Cierre", LVCFMT_CENTER, 70);
    const char* days[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes"};
    for (int i = 0; i < 5; ++i) {
      list->InsertItem(i, days[i]);
      list->SetItemText(i, 1, "09:00");
      list->SetItemText(i, 2, "17:30");
    }
    return TRUE;
  }
};

// The picture of a dialog with its tool tip (a window of its own) drawn where it shows.
QImage Picture(CDialog& d, CToolTipCtrl* tip) {
  // Handles pending paint messages first, so that the picture shows the latest input.
  orv::PumpPendingMessages();
  const QImage dialog = orv::ComposeWindowImage(d.m_hWnd);
  if (!tip || !tip->m_hWnd || !tip->IsWindowVisible()) return dialog;
  CRect dlg, t;
  d.GetWindowRect(&dlg);
  tip->GetWindowRect(&t);
  CRect both;
  // The picture covers both windows, and screen positions become offsets from its corner. With the
  // dialog's left edge at 100 and the tip's at 80, the dialog is drawn at x 20 and the tip at 0.
  // The grey fill shows where neither window reaches.
  both.UnionRect(&dlg, &t);
  QImage image(both.Width(), both.Height(), QImage::Format_RGB32);
  image.fill(QColor(160, 160, 160));
  QPainter p(&image);
  p.drawImage(QPoint(dlg.left - both.left, dlg.top - both.top), dialog);
  p.drawImage(QPoint(t.left - both.left, t.top - both.top), orv::ComposeWindowImage(tip->m_hWnd));
  return image;
}

// The id must exist in the dialog, as the result of GetDlgItem is used without a test.
HWND ItemOf(CDialog& d, int id) { return d.GetDlgItem(id)->m_hWnd; }

// What a user does with the dialog of every control.
void FillControls(CDlgControles& d, orv::ManualClock& clock, std::vector<QImage>& pictures) {
  input::Fill(ItemOf(d, kNombre), "Bolsa de Madrid");
  input::Fill(ItemOf(d, kClave), "secreta");
  d.m_hora.SetFocus();
  // Puts the caret before the first mask position, so the four digits replace 09:00 from the
  // start.
  d.m_hora.SetSel(0, 0);
  input::Type("1730");
  input::Click(ItemOf(d, kFinDia));
  input::Click(ItemOf(d, kDerecha));
  input::Click(d.m_spin.m_hWnd, POINT{4, 3});
  d.GetDlgItem(kMeses)->SetFocus();
  // Moves the closed list on by one, from "Marzo" to "Abril".
  input::Key(VK_DOWN);
  input::Fill(ItemOf(d, kDireccionWeb), "http://127.0.0.1/informe");
  d.GetDlgItem(kSimbolos)->SetFocus();
  input::Key(VK_HOME);
  input::Key(VK_DOWN, true);
  input::Fill(ItemOf(d, kNotas), "Primera línea");
  // ES_WANTRETURN keeps this key in the edit as a line break. Without that style it would press
  // the default button and close the dialog too early.
  input::Key(VK_RETURN);
  input::Type("Segunda línea");
  CRect row;
  d.m_lista.GetItemRect(2, &row);
  input::Click(d.m_lista.m_hWnd, row.CenterPoint());
  input::Key(VK_SPACE);
  d.m_arbol.SetFocus();
  // Home goes to "Mercados" and Down to its child "Continuo", which is reachable because
  // OnInitDialog expanded the branch.
  input::Key(VK_HOME);
  input::Key(VK_DOWN);
  CRect second;
  d.m_pestanas.GetItemRect(1, &second);
  input::Click(d.m_pestanas.m_hWnd, second.CenterPoint());
  d.m_deslizador.SetFocus();
  input::Key(VK_NEXT);
  d.m_calendario.SetFocus();
  input::Key(VK_RIGHT);
  d.m_fecha.SetFocus();
  input::Key(VK_UP);
  input::Fill(d.m_direccion.m_hWnd, "www.ejemplo.es");
  d.m_log.LineScroll(1);
  // Time passes: the animation turns, and the pointer rests on "Aceptar" until its tip shows.
  MSG rest{ItemOf(d, IDOK), WM_MOUSEMOVE, 0, MAKELPARAM(10, 8), 0, {}};
  // Handing the message straight to PreTranslateMessage passes it to the tip, with no real pointer
  // movement needed.
  d.PreTranslateMessage(&rest);
  // Seven steps of 80 advance the clock by 560 in all, with the queue pumped after each step so
  // that due timers run in between.
  for (int i = 0; i < 7; ++i) {
    clock.Advance(80);
    orv::PumpPendingMessages();
  }
  d.GotoDlgCtrl(d.GetDlgItem(kNombre));
  pictures.push_back(Picture(d, &d.m_tip));
  // Comes after the picture, since OK closes the window. The values typed above are within the DDV
  // limits; a failed check would keep the dialog open.
  input::Click(ItemOf(d, IDOK));
}

}  // namespace

std::vector<QImage> RunDialogScene(CWnd* owner, bool offscreen) {
  RegisterResources();
  std::vector<QImage> pictures;
  orv::ManualClock clock;
  orv::ScriptedUiDriver driver;
  // Declared after the clock and driver they refer to, so they are destroyed first. On screen both
  // stay empty and real time and input apply.
  std::unique_ptr<orv::ScopedUiClock> useClock;
  std::unique_ptr<orv::ScopedModalDriver> useDriver;
  if (offscreen) {
    useClock = std::make_unique<orv::ScopedUiClock>(clock);
    useDriver = std::make_unique<orv::ScopedModalDriver>(driver);
  }

  CDlgControles controles(owner);
  // The callback runs inside DoModal, while the captured locals are alive. It uses controles
  // instead of its parameter because FillControls needs the derived type's members.
  if (offscreen) driver.OnDialog([&](CDialog&) { FillControls(controles, clock, pictures); });
  controles.DoModal();

  CPropertySheet sheet("AAPL", owner);
  CPaginaConfig config;
  CPaginaSesiones sesiones;
  // The sheet is given pointers, so the pages must stay alive until its DoModal returns.
  sheet.AddPage(&config);
  sheet.AddPage(&sesiones);
  if (offscreen) {
    driver.OnDialog([&](CDialog& d) {
      input::Fill(config.GetDlgItem(kCodigo)->m_hWnd, "TEF");
      input::Fill(config.GetDlgItem(kDecimales)->m_hWnd, "3");
      config.SetModified();
      pictures.push_back(Picture(d, nullptr));
      CRect tab;
      sheet.GetTabControl()->GetItemRect(1, &tab);
      // Switching tabs makes the sheet validate the page being left; "TEF" and 3 decimals both
      // satisfy its checks.
      input::Click(sheet.GetTabControl()->m_hWnd, tab.CenterPoint());
      pictures.push_back(Picture(d, nullptr));
      input::Key(VK_RETURN);
    });
  }
  sheet.DoModal();
  // Off screen this holds three pictures, one of the dialog and two of the sheet; on screen it is
  // empty.
  return pictures;
}

}  // namespace uidemo
