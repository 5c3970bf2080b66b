// The first pages and the settings page of the symbol sheets.
#include "symboleditor/paginassimbolo.h"

#include "base/msgbox.h"
#include "symboleditor/dlgeditsimbolos.h"
#include "symboleditor/mensajes.h"
#include "symboleditor/recursos.h"
#include "symboleditor/recursossimbolos.h"
#include "ui/controls/controls.h"

#include <algorithm>

using namespace orv::symboleditor;

namespace {

// The box's text into `destino`; nothing when the page has no such box.
void LeerTexto(const CWnd& pagina, int id, CString& destino) {
  if (pagina.GetDlgItem(id)) pagina.GetDlgItemText(id, destino);
}

// Stores what IsDlgButtonChecked gives: 0 clear, 1 checked, 2 for the third state of a three-state
// box. A page without the box leaves `destino` as it was.
void LeerCasilla(const CWnd& pagina, int id, int& destino) {
  if (pagina.GetDlgItem(id)) destino = static_cast<int>(pagina.IsDlgButtonChecked(id));
}

// The three check boxes of the databases.
void IntercambiarBases(CDataExchange* pDX, int fd, int minuto, int ticks, BasesDatos& bases) {
  DDX_Check(pDX, fd, bases.fd);
  DDX_Check(pDX, minuto, bases.minuto);
  DDX_Check(pDX, ticks, bases.ticks);
}

// A box the user types in: its text and its limit.
void TextoEditable(CDataExchange* pDX, int id, CString& valor, int limite) {
  // The limit goes first: a box never cuts a text it is given under a lower, older limit.
  if (!pDX->m_bSaveAndValidate && pDX->m_pDlgWnd && pDX->m_pDlgWnd->GetDlgItem(id))
    pDX->m_pDlgWnd->SendDlgItemMessage(id, EM_LIMITTEXT, static_cast<WPARAM>(limite));
  // The length check follows the transfer of the same box, as MFC asks, because a failing check
  // sends the focus back to the control last transferred. By then `valor` already holds the long
  // text, and the exchange stops there, so the boxes after it are not read.
  DDX_Text(pDX, id, valor);
  DDV_MaxChars(pDX, valor, limite);
}

// A read-only box: shown whatever its length (a limit would refuse what the record holds).
void TextoLectura(CDataExchange* pDX, int id, CString& valor) {
  // On a save nothing is read back, so the field keeps the record's value.
  if (!pDX->m_bSaveAndValidate) DDX_Text(pDX, id, valor);
}

// Characters of a UTF-8 text, as a box counts them.
int Caracteres(const CString& texto) {
  int n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so each character counts
  // once, by its first byte. "año" is the bytes 61 C3 B1 6F; B1 & 0xC0 is 0x80, which leaves 3. An
  // empty text gives 0.
  for (const char* p = texto.GetString(); *p; ++p) n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

CString TextoEntero(long valor) {
  CString texto;
  texto.Format("%ld", valor);
  return texto;
}

CString TextoReal(double valor) {
  CString texto;
  // A double keeps any decimal of up to fifteen significant digits, so such a value reads back the
  // same, and 0.1 shows as "0.1" without the tail of its binary value. Trailing zeros drop: 12.50
  // shows as "12.5".
  texto.Format("%.15g", valor);
  return texto;
}

}  // namespace

// ---- "Contrato Futuro" --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgFuture, CPropertyPage)

BEGIN_MESSAGE_MAP(CDlgFuture, CPropertyPage)
  ON_EN_KILLFOCUS(IDC_FU_NOMBRE, &CDlgFuture::OnKillfocusNombre)
  ON_EN_KILLFOCUS(IDC_FU_TRADING_NAME, &CDlgFuture::OnKillfocusTradingName)
  ON_EN_KILLFOCUS(IDC_FU_DESCRIPCION, &CDlgFuture::OnKillfocusDescripcion)
  ON_EN_KILLFOCUS(IDC_FU_SIMBOL_NUMBER, &CDlgFuture::OnKillfocusSimbolNumber)
  ON_EN_KILLFOCUS(IDC_FU_RAIZ, &CDlgFuture::OnKillfocusRaiz)
  ON_EN_KILLFOCUS(IDC_FU_DECIMALES, &CDlgFuture::OnKillfocusDecimales)
  ON_CBN_SELCHANGE(IDC_FU_MES, &CDlgFuture::OnSelchangeMes)
  ON_CBN_SELCHANGE(IDC_FU_ANO, &CDlgFuture::OnSelchangeAno)
  ON_BN_CLICKED(IDC_FU_FD, &CDlgFuture::OnCheckFd)
  ON_BN_CLICKED(IDC_FU_MINUTO, &CDlgFuture::OnCheckMinuto)
  ON_BN_CLICKED(IDC_FU_TICKS, &CDlgFuture::OnCheckTicks)
END_MESSAGE_MAP()

CDlgFuture::CDlgFuture() : CPropertyPage(IDD_SE_FUTURE), m_nAnoActual(AnoActual()) {}

// The list is settled before the base call, because that call runs the first UpdateData(FALSE),
// where DoDataExchange selects the year by position. Refilling the list afterwards would clear the
// selection.
BOOL CDlgFuture::OnInitDialog() {
  // The year list of the template was made when the library loaded; a program that runs into a
  // new year still offers the ten years after it.
  if (auto* anos = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FU_ANO))) {
    const std::vector<CString> lista = AnosContrato(m_nAnoActual);
    // Only the counts are compared; when they match, the entries already in the list stay.
    if (anos->GetCount() != static_cast<int>(lista.size())) {
      anos->ResetContent();
      for (const CString& ano : lista) anos->AddString(ano);
    }
  }
  return CPropertyPage::OnInitDialog();
}

// Works with or without a window: before the page is created the data waits in m_datos, and the
// first fill shows it. A null record loads nothing and just rewrites the boxes from m_datos.
void CDlgFuture::SetDatos(tagSIMBOLO* pSimbolo, CAdmMercados* pMercados, CAdmDataVendor*) {
  if (pSimbolo) m_datos.Cargar(*pSimbolo, pMercados);
  if (GetSafeHwnd()) UpdateData(FALSE);
}

// Serves both directions. Month, year and decimals pass through locals because the controls hold
// them in another form than m_datos; a fill discards the locals, a save turns them back in the
// block below.
void CDlgFuture::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  TextoLectura(pDX, IDC_FU_VENDOR, m_datos.vendor);
  TextoLectura(pDX, IDC_FU_MERCADO, m_datos.mercado);
  TextoEditable(pDX, IDC_FU_NOMBRE, m_datos.nombre, 50);
  TextoEditable(pDX, IDC_FU_TRADING_NAME, m_datos.tradingName, 50);
  TextoLectura(pDX, IDC_FU_ARCHIVO, m_datos.archivo);
  TextoEditable(pDX, IDC_FU_DESCRIPCION, m_datos.descripcion, 99);
  TextoLectura(pDX, IDC_FU_RAIZ, m_datos.raiz);
  TextoEditable(pDX, IDC_FU_SIMBOL_NUMBER, m_datos.simbolNumber, 50);

  // A stored month or year the lists lack shows no entry and stays as it was.
  int mes = PosicionMes(m_datos.mes);
  DDX_CBIndex(pDX, IDC_FU_MES, mes);
  int ano = PosicionAno(m_datos.ano, m_nAnoActual);
  DDX_CBIndex(pDX, IDC_FU_ANO, ano);
  // Exchanged as text, so DDX_Text has no number to parse or refuse; AtoI converts it on a save.
  CString decimales = TextoEntero(m_datos.decimales);
  DDX_Text(pDX, IDC_FU_DECIMALES, decimales);
  if (pDX->m_bSaveAndValidate) {
    // An empty selection gives -1, and the stored month or year then stays. The month is the list
    // position itself; the year is counted from kPrimerAnoContrato, so position 0 is that year and
    // position 3 is three years later. This needs a list in rising order without gaps.
    if (mes >= 0) m_datos.mes = mes;
    if (ano >= 0) m_datos.ano = kPrimerAnoContrato + ano;
    m_datos.decimales = orv::AtoI(decimales.GetString());
  }
  IntercambiarBases(pDX, IDC_FU_FD, IDC_FU_MINUTO, IDC_FU_TICKS, m_datos.bases);
}

// These handlers copy one box when it loses the focus, which keeps m_datos current between full
// exchanges. UpdateData(TRUE) would also read and check the other boxes.
void CDlgFuture::OnKillfocusNombre() { LeerTexto(*this, IDC_FU_NOMBRE, m_datos.nombre); }
void CDlgFuture::OnKillfocusTradingName() { LeerTexto(*this, IDC_FU_TRADING_NAME, m_datos.tradingName); }
void CDlgFuture::OnKillfocusDescripcion() { LeerTexto(*this, IDC_FU_DESCRIPCION, m_datos.descripcion); }
void CDlgFuture::OnKillfocusSimbolNumber() { LeerTexto(*this, IDC_FU_SIMBOL_NUMBER, m_datos.simbolNumber); }
void CDlgFuture::OnKillfocusRaiz() { LeerTexto(*this, IDC_FU_RAIZ, m_datos.raiz); }

void CDlgFuture::OnKillfocusDecimales() {
  CString texto;
  LeerTexto(*this, IDC_FU_DECIMALES, texto);
  m_datos.decimales = orv::AtoI(texto.GetString());
}

void CDlgFuture::OnSelchangeMes() {
  if (auto* lista = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FU_MES))) {
    const int pos = lista->GetCurSel();
    if (pos >= 0) m_datos.mes = pos;
  }
}

// Takes the year from the entry's text, while DoDataExchange computes it from the position. Both
// agree as long as entry n reads kPrimerAnoContrato + n.
void CDlgFuture::OnSelchangeAno() {
  if (auto* lista = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FU_ANO))) {
    const int pos = lista->GetCurSel();
    if (pos < 0) return;
    CString texto;
    lista->GetLBText(pos, texto);
    m_datos.ano = orv::AtoI(texto.GetString());
  }
}

void CDlgFuture::OnCheckFd() { LeerCasilla(*this, IDC_FU_FD, m_datos.bases.fd); }
void CDlgFuture::OnCheckMinuto() { LeerCasilla(*this, IDC_FU_MINUTO, m_datos.bases.minuto); }
void CDlgFuture::OnCheckTicks() { LeerCasilla(*this, IDC_FU_TICKS, m_datos.bases.ticks); }

// ---- "Acciones" ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgStock, CPropertyPage)

BEGIN_MESSAGE_MAP(CDlgStock, CPropertyPage)
  ON_EN_KILLFOCUS(IDC_ST_NOMBRE, &CDlgStock::OnKillfocusNombre)
  ON_EN_KILLFOCUS(IDC_ST_TRADING_NAME, &CDlgStock::OnKillfocusTradingName)
  ON_EN_KILLFOCUS(IDC_ST_DESCRIPCION, &CDlgStock::OnKillfocusDescripcion)
  ON_EN_KILLFOCUS(IDC_ST_CUSIP, &CDlgStock::OnKillfocusCusip)
  ON_EN_KILLFOCUS(IDC_ST_DECIMALES, &CDlgStock::OnKillfocusDecimales)
  ON_EN_CHANGE(IDC_ST_DECIMALES, &CDlgStock::OnChangeDecimales)
  ON_BN_CLICKED(IDC_ST_FD, &CDlgStock::OnCheckFd)
  ON_BN_CLICKED(IDC_ST_MINUTO, &CDlgStock::OnCheckMinuto)
  ON_BN_CLICKED(IDC_ST_TICKS, &CDlgStock::OnCheckTicks)
END_MESSAGE_MAP()

CDlgStock::CDlgStock() : CPropertyPage(IDD_SE_STOCK) {}

void CDlgStock::SetDatos(tagSIMBOLO* pSimbolo, CAdmMercados* pMercados, CAdmDataVendor*) {
  if (pSimbolo) m_datos.Cargar(*pSimbolo, pMercados);
  if (!GetSafeHwnd()) return;
  // Filling the decimals box makes it send EN_CHANGE. Without the flag, OnChangeDecimales would
  // run UpdateData(TRUE) in the middle of the fill and read the database check boxes, which are
  // filled after the decimals, in their old state over the record just loaded.
  m_bRellenando = true;
  UpdateData(FALSE);
  m_bRellenando = false;
}

BOOL CDlgStock::OnSetActive() {
  // The base call can refill the boxes, so the same flag is held. The earlier value is put back
  // instead of false, so that an activation inside a guarded stretch does not release the guard.
  const bool antes = m_bRellenando;
  m_bRellenando = true;
  const BOOL resultado = CPropertyPage::OnSetActive();
  m_bRellenando = antes;
  return resultado;
}

void CDlgStock::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  TextoLectura(pDX, IDC_ST_VENDOR, m_datos.vendor);
  TextoLectura(pDX, IDC_ST_MERCADO, m_datos.mercado);
  TextoEditable(pDX, IDC_ST_NOMBRE, m_datos.nombre, 50);
  TextoEditable(pDX, IDC_ST_TRADING_NAME, m_datos.tradingName, 50);
  TextoLectura(pDX, IDC_ST_ARCHIVO, m_datos.archivo);
  TextoEditable(pDX, IDC_ST_DESCRIPCION, m_datos.descripcion, 99);
  TextoLectura(pDX, IDC_ST_RAIZ, m_datos.raiz);
  // "Cusip:" is disabled: the record has no field that would keep it.
  TextoLectura(pDX, IDC_ST_CUSIP, m_datos.cusip);
  DDX_Text(pDX, IDC_ST_DECIMALES, m_datos.decimalesTexto);
  IntercambiarBases(pDX, IDC_ST_FD, IDC_ST_MINUTO, IDC_ST_TICKS, m_datos.bases);
}

void CDlgStock::OnKillfocusNombre() { LeerTexto(*this, IDC_ST_NOMBRE, m_datos.nombre); }
void CDlgStock::OnKillfocusTradingName() { LeerTexto(*this, IDC_ST_TRADING_NAME, m_datos.tradingName); }
void CDlgStock::OnKillfocusDescripcion() { LeerTexto(*this, IDC_ST_DESCRIPCION, m_datos.descripcion); }
void CDlgStock::OnKillfocusCusip() { LeerTexto(*this, IDC_ST_CUSIP, m_datos.cusip); }
void CDlgStock::OnKillfocusDecimales() { LeerTexto(*this, IDC_ST_DECIMALES, m_datos.decimalesTexto); }

// Runs at each change of the text, not when the box is left. The boxes are read first because the
// check works on m_datos, not on the control.
void CDlgStock::OnChangeDecimales() {
  if (m_bRellenando || !GetSafeHwnd()) return;
  // Held until the end, because the UpdateData(FALSE) after a refusal changes the box again and
  // would start this handler anew.
  m_bRellenando = true;
  UpdateData(TRUE);
  if (!m_datos.ComprobarDecimales()) {
    AfxMessageBox(Texto(IDS_SE_ERROR_DECIMALES).GetString(), MB_OK);
    UpdateData(FALSE);
  }
  m_bRellenando = false;
}

void CDlgStock::OnCheckFd() { LeerCasilla(*this, IDC_ST_FD, m_datos.bases.fd); }
void CDlgStock::OnCheckMinuto() { LeerCasilla(*this, IDC_ST_MINUTO, m_datos.bases.minuto); }
void CDlgStock::OnCheckTicks() { LeerCasilla(*this, IDC_ST_TICKS, m_datos.bases.ticks); }

// ---- "Indice" -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgIndex, CPropertyPage)

BEGIN_MESSAGE_MAP(CDlgIndex, CPropertyPage)
  ON_EN_KILLFOCUS(IDC_IN_CODIGO, &CDlgIndex::OnKillfocusEditName)
  ON_EN_KILLFOCUS(IDC_IN_DESCRIPCION, &CDlgIndex::OnKillfocusDescripcion)
  ON_EN_KILLFOCUS(IDC_IN_SIMBOL_NUMBER, &CDlgIndex::OnKillfocusSimbolNumber)
  ON_BN_CLICKED(IDC_IN_FD, &CDlgIndex::OnCheckFdIndice)
  ON_BN_CLICKED(IDC_IN_MINUTO, &CDlgIndex::OnCheckMinutoIndice)
  ON_BN_CLICKED(IDC_IN_TICKS, &CDlgIndex::OnCheckTicksIndice)
END_MESSAGE_MAP()

CDlgIndex::CDlgIndex() : CPropertyPage(IDD_SE_INDEX) {}

// The limit is worked out at each load, so a short code after a long one brings it back to
// kLimiteCodigo. It must be set before UpdateData, since DoDataExchange passes it on for both the
// typing limit and the check on saving. A null record leaves data and limit alone.
void CDlgIndex::SetDatos(tagSIMBOLO* pSimbolo, CAdmMercados* pMercados, CAdmDataVendor*) {
  if (pSimbolo) {
    m_datos.Cargar(*pSimbolo, pMercados);
    // A stored code longer than the box's limit (the record keeps 22 characters) is shown whole
    // and kept: the limit only stops the user from typing a longer one.
    m_nLimiteCodigo = std::max(kLimiteCodigo, Caracteres(m_datos.codigo));
  }
  if (GetSafeHwnd()) UpdateData(FALSE);
}

void CDlgIndex::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  TextoLectura(pDX, IDC_IN_VENDOR, m_datos.vendor);
  TextoEditable(pDX, IDC_IN_CODIGO, m_datos.codigo, m_nLimiteCodigo);
  TextoEditable(pDX, IDC_IN_SIMBOL_NUMBER, m_datos.simbolNumber, 50);
  TextoLectura(pDX, IDC_IN_MERCADO, m_datos.mercado);
  TextoEditable(pDX, IDC_IN_DESCRIPCION, m_datos.descripcion, 99);
  IntercambiarBases(pDX, IDC_IN_FD, IDC_IN_MINUTO, IDC_IN_TICKS, m_datos.bases);
}

void CDlgIndex::OnKillfocusEditName() { LeerTexto(*this, IDC_IN_CODIGO, m_datos.codigo); }
void CDlgIndex::OnKillfocusDescripcion() { LeerTexto(*this, IDC_IN_DESCRIPCION, m_datos.descripcion); }
void CDlgIndex::OnKillfocusSimbolNumber() { LeerTexto(*this, IDC_IN_SIMBOL_NUMBER, m_datos.simbolNumber); }
void CDlgIndex::OnCheckFdIndice() { LeerCasilla(*this, IDC_IN_FD, m_datos.bases.fd); }
void CDlgIndex::OnCheckMinutoIndice() { LeerCasilla(*this, IDC_IN_MINUTO, m_datos.bases.minuto); }
void CDlgIndex::OnCheckTicksIndice() { LeerCasilla(*this, IDC_IN_TICKS, m_datos.bases.ticks); }

// ---- "Configuración" ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgSettings, CPropertyPage)

BEGIN_MESSAGE_MAP(CDlgSettings, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_CF_PRICE_SCALE, &CDlgSettings::OnSelchangeComboPrice)
  ON_EN_KILLFOCUS(IDC_CF_POINT_VALUE, &CDlgSettings::OnKillfocusPointValue)
  ON_EN_KILLFOCUS(IDC_CF_MIN_MOVEMENT, &CDlgSettings::OnKillfocusMinMovement)
  ON_EN_KILLFOCUS(IDC_CF_DAILY_LIMIT, &CDlgSettings::OnKillfocusDailyLimit)
  ON_EN_KILLFOCUS(IDC_CF_MERCADO, &CDlgSettings::OnKillfocusMercado)
END_MESSAGE_MAP()

CDlgSettings::CDlgSettings() : CPropertyPage(IDD_SE_SETTINGS) {}

BOOL CDlgSettings::OnInitDialog() {
  // SetDatos receives no markets and loads with this pointer, so it is fetched before the base
  // call fills the page. In a sheet of another type the pointer stays as it was.
  if (auto* hoja = dynamic_cast<CDlgEditSimboloBase*>(GetSheet())) m_pMercados = hoja->GetPtrMercados();
  return CPropertyPage::OnInitDialog();
}

void CDlgSettings::SetDatos(tagSIMBOLO* pSimbolo) {
  if (pSimbolo) m_datos.Cargar(*pSimbolo, m_pMercados);
  if (GetSafeHwnd()) UpdateData(FALSE);
}

void CDlgSettings::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CF_MERCADO, m_datos.mercadoBox);
  // The record keeps the price scale as text and the list works by position, so it is converted
  // here and back on a save.
  int escala = PosicionEscalaPrecio(m_datos.priceScale);
  DDX_CBIndex(pDX, IDC_CF_PRICE_SCALE, escala);
  CString punto = TextoReal(m_datos.pointValue);
  CString dias = TextoEntero(m_datos.dailyLimit);
  CString movimiento = TextoReal(m_datos.minMovement);
  DDX_Text(pDX, IDC_CF_POINT_VALUE, punto);
  DDX_Text(pDX, IDC_CF_DAILY_LIMIT, dias);
  DDX_Text(pDX, IDC_CF_MIN_MOVEMENT, movimiento);
  if (pDX->m_bSaveAndValidate) {
    // The range test guards the table index: position 0 takes the first text of kEscalasPrecio,
    // while -1 (no selection) stores an empty text.
    m_datos.priceScale = escala >= 0 && escala < kNumEscalasPrecio ? CString(kEscalasPrecio[escala]) : CString();
    m_datos.pointValue = orv::AtoF(punto.GetString());
    m_datos.dailyLimit = orv::AtoL(dias.GetString());
    m_datos.minMovement = orv::AtoF(movimiento.GetString());
  }
}

// Takes the text from the list, where a save takes it from kEscalasPrecio, so the list must hold
// the same texts in the same order. With no selection the scale stays.
void CDlgSettings::OnSelchangeComboPrice() {
  if (auto* lista = dynamic_cast<CComboBox*>(GetDlgItem(IDC_CF_PRICE_SCALE))) {
    const int pos = lista->GetCurSel();
    if (pos >= 0) lista->GetLBText(pos, m_datos.priceScale);
  }
}

void CDlgSettings::OnKillfocusPointValue() {
  CString texto;
  LeerTexto(*this, IDC_CF_POINT_VALUE, texto);
  m_datos.pointValue = orv::AtoF(texto.GetString());
}

void CDlgSettings::OnKillfocusMinMovement() {
  CString texto;
  LeerTexto(*this, IDC_CF_MIN_MOVEMENT, texto);
  m_datos.minMovement = orv::AtoF(texto.GetString());
}

// Converted as a whole number, unlike the point value and the minimum movement, which are reals;
// DoDataExchange uses the same conversions.
void CDlgSettings::OnKillfocusDailyLimit() {
  CString texto;
  LeerTexto(*this, IDC_CF_DAILY_LIMIT, texto);
  m_datos.dailyLimit = orv::AtoL(texto.GetString());
}

// Here the market text is read back from its box, whereas the first pages only show theirs.
void CDlgSettings::OnKillfocusMercado() { LeerTexto(*this, IDC_CF_MERCADO, m_datos.mercadoBox); }
