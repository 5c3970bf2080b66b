/*
 * Runs one scrolling strip of quotes: it owns the strip window, its speed control and the link to
 * the feed, and passes texts on to the scroller that the window holds. Codes arrive through
 * Inicializa, SetCommand or Load; each goes through AnadirCodigo, and Registrar then asks for the
 * whole list. Ticks come back to OnTicks, which remembers the latest texts of each code and sends
 * a rebuilt entry to the scroller through SetEntrada. GetCommand saves the list to a file and
 * packs file name, title and codes into a command that SetCommand can read back.
 */
#include "tickerband/tickerh.h"

#include "base/archive.h"
#include "base/codepage.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/tempname.h"
#include "tickerband/motorticker.h"
#include "tickerband/spinvelocidad.h"
#include "tickerband/ventanaticker.h"
#include "ui/core/winapp.h"
#include "utilkit/appdir.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"
#include "yrbcore/arrayex.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int kBufferArchivo = 4096;
// The tick fields an entry is built from; ticks of other fields are skipped. Field 1 is the one an
// entry cannot do without.
constexpr int kCampo1 = 1, kCampo5 = 5, kCampo6 = 6;

// A null exception gives an empty text. The exception is only read here; the catcher still has to
// delete it.
CString TextoError(CException* e) {
  CString texto;
  if (e) e->GetErrorText(texto);
  return texto;
}

}  // namespace

// ---- CEnlaceTickerH ------------------------------------------------------------------------------

CString CEnlaceTickerH::TextoActualizacion(const CString& nombre, const CString& campo1, const CString& campo6,
                                           double valor6, const CString& campo5) {
  // Builds the scroller's marked text: a \x01 byte followed by 1 before the name, and by 2 or 3
  // before fields 1 and 5, 2 when the value is zero or more and 3 when it is negative. SAN with
  // "1", "0", 0 and "2" reads as SAN, 1, +0 and 2, with 2 as the mark on both fields.
  const bool sube = valor6 >= 0.0;
  const char color = sube ? 2 : 3;
  std::string t;
  // The 16 covers the fixed bytes, which come to 14 at most: six for the marks, one for a plus
  // sign, three single blanks and the four closing ones.
  t.reserve(static_cast<std::size_t>(nombre.GetLength() + campo1.GetLength() + campo6.GetLength() + campo5.GetLength() + 16));
  t += '\x01';
  t += '\x01';
  t += nombre.View();
  t += ' ';
  t += '\x01';
  t += color;
  t += campo1.View();
  t += ' ';
  // Without field 6 both its sign and its blank are left out, so no gap shows. Only a plus is
  // added; a negative text goes in as it came.
  if (!campo6.IsEmpty()) {
    if (sube) t += '+';
    t += campo6.View();
    t += ' ';
  }
  t += '\x01';
  t += color;
  t += campo5.View();
  t += "    ";
  return CString(t);
}

// Uses the same opening mark and closing blanks as a full entry, so a code still waiting for its
// quote sits in the strip like the others.
CString CEnlaceTickerH::TextoNombre(const CString& nombre) { return CString("\x01\x01") + nombre + "    "; }

// The name is what follows the first six characters: "010001SAN" gives "SAN". A code of six
// characters or fewer gives an empty name.
CString CEnlaceTickerH::NombreDeCodigo(const CString& codigo) {
  return codigo.GetLength() > 6 ? codigo.Mid(6) : CString();
}

// Works in two passes: the first stores every relevant tick, the second rebuilds each touched code
// once, so several fields of one code in a batch cause a single update of the strip.
void CEnlaceTickerH::OnTicks(CArrayTick& ticks) {
  if (!m_pOwner) return;
  std::vector<std::string> tocados;  // in the order each code first appears
  for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
    const tagTICK& t = ticks[i];
    if (t.Campo != kCampo1 && t.Campo != kCampo5 && t.Campo != kCampo6) continue;
    const std::string codigo(t.Simbolo.View());
    auto it = m_mostrados.find(codigo);
    if (it == m_mostrados.end()) {
      // The strip's list is searched only for a code not seen before; once it has a record, its
      // later ticks skip this check.
      if (!m_pOwner->TieneCodigo(t.Simbolo)) continue;
      st_tick_mostrado nuevo;
      nuevo.strNombre = NombreDeCodigo(t.Simbolo);
      it = m_mostrados.emplace(codigo, std::move(nuevo)).first;
    }
    st_tick_mostrado& m = it->second;
    // The bits record which fields have arrived: 1 for field 1, 2 for field 5 and 4 for field 6.
    // They are never cleared here, so an entry keeps combining the latest text of each field.
    switch (t.Campo) {
      case kCampo1: m.strCampo1 = t.Texto; m.nPresentes |= 1; break;
      case kCampo5: m.strCampo5 = t.Texto; m.nPresentes |= 2; break;
      default: m.strCampo6 = t.Texto; m.dValor6 = t.Valor; m.nPresentes |= 4; break;
    }
    if (std::find(tocados.begin(), tocados.end(), codigo) == tocados.end()) tocados.push_back(codigo);
  }
  for (const std::string& codigo : tocados) {
    const st_tick_mostrado& m = m_mostrados[codigo];
    // Until field 1 arrives the strip keeps showing the bare name. Fields 5 or 6 that come earlier
    // stay stored and appear together with it.
    if (!(m.nPresentes & 1)) continue;
    m_pOwner->SetEntrada(CString(codigo), TextoActualizacion(m.strNombre, m.strCampo1, m.strCampo6, m.dValor6, m.strCampo5));
  }
}

void CEnlaceTickerH::VerificarRegistroSimbolo() {
  if (m_pOwner) m_pOwner->OnVerificarRegistroSimbolo();
}

// Null means that no relevant tick of this code has been kept yet. The result points into the
// link's own records, so the caller must not delete it.
const st_tick_mostrado* CEnlaceTickerH::GetMostrado(const CString& codigo) const {
  auto it = m_mostrados.find(std::string(codigo.View()));
  return it == m_mostrados.end() ? nullptr : &it->second;
}

// ---- CTickerH: construction ----------------------------------------------------------------------

CTickerH::CTickerH() {
  // No cursor, no icon and no background brush: erasing paints nothing, the title area and the
  // scroller paint the strip themselves.
  const char* clase = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, 0, nullptr);
  // The main window, if there is one, becomes the popup's owner; without it the strip is created
  // with no owner.
  CWnd* principal = AfxGetMainWnd();
  m_pVentana = new CVentanaticker;
  // Spans the full screen width from the left edge, with its top kDistanciaAbajo above the bottom
  // of the screen.
  m_pVentana->CreateEx(WS_EX_TOPMOST, clase, "", WS_POPUP | WS_THICKFRAME, 0,
                       ::GetSystemMetrics(SM_CYSCREEN) - kDistanciaAbajo, ::GetSystemMetrics(SM_CXSCREEN), kAltoInicial,
                       principal ? principal->GetSafeHwnd() : nullptr, 0);
  m_pVentana->SetTicker(this);

  m_pSpin = new CSpinVelocidad;
  // The speed control is a child, so it needs the strip's window first. It is created hidden and
  // shown only once its scroller, delay and range are set, and the window learns of it only if
  // creation succeeded.
  if (m_pVentana->GetSafeHwnd() &&
      m_pSpin->Create(WS_CHILD, CRect(CMotorTicker::kAnchoTitulo, 0, CMotorTicker::kInicioTexto, 20), m_pVentana, 1)) {
    m_pSpin->SetMotor(m_pVentana->GetMotor());
    m_pSpin->SetTicker(this);
    if (CMotorTicker* motor = m_pVentana->GetMotor()) m_pSpin->SetRetardo(motor->GetRetardo());
    m_pSpin->SetRange(static_cast<short>(m_nRetardoMinimo), static_cast<short>(m_nRetardoMaximo));
    m_pSpin->ShowWindow(SW_SHOW);
    m_pVentana->SetSpin(m_pSpin);
  }

  m_pEnlace = new CEnlaceTickerH(this);
}

CTickerH::~CTickerH() {
  // Unlinked through the object it hangs from now: a feed that went first has unlinked it already.
  if (CObjectYrb* arriba = m_pEnlace ? m_pEnlace->GetObjetoEnlazado() : nullptr) arriba->DelLink(m_pEnlace, 0);
  // The link goes first, so no tick can reach the scroller while the rest is being taken down.
  delete m_pEnlace;
  m_pEnlace = nullptr;
  // The window outlives the speed control for a moment, so it has to drop its pointer before the
  // control is deleted.
  if (m_pVentana) m_pVentana->SetSpin(nullptr);
  delete m_pSpin;
  m_pSpin = nullptr;
  // The window's destruction stops and waits for the scroller thread.
  if (m_pVentana) m_pVentana->SetTicker(nullptr);
  delete m_pVentana;
  m_pVentana = nullptr;
}

// pLista must really point to an st_lista_ticker, since the cast checks nothing; null leaves title
// and codes as they are. The link to the feed is made before Registrar, so that the registration
// has somewhere to go.
void CTickerH::Inicializa(CObjectYrb* pEnlace, long* pLista) {
  m_pEnlaceRT = pEnlace;
  if (m_pEnlaceRT) m_pEnlaceRT->AddLink(m_pEnlace, 0);
  if (pLista) {
    const auto* lista = reinterpret_cast<const st_lista_ticker*>(pLista);
    SetTitulo(TituloDeRuta(lista->strRuta));
    for (INT_PTR i = 0; i < lista->aCodigos.GetSize(); ++i) AnadirCodigo(lista->aCodigos[i]);
  }
  Registrar();
  if (CMotorTicker* motor = m_pVentana ? m_pVentana->GetMotor() : nullptr) {
    // The window's font settings are handed to the scroller before the recalculation, which comes
    // last so that it works with the new font and the entries just added.
    motor->CambiarFuente(m_pVentana->GetCaraFuente(), m_pVentana->GetTamanoFuente());
    motor->Recalcular();
  }
}

// "Favoritos.fgt" gives "Favoritos", and an empty path gives "NoName". Only the last extension is
// cut, so "a.b.fgt" gives "a.b".
CString CTickerH::TituloDeRuta(const CString& ruta) {
  if (ruta.IsEmpty()) return "NoName";
  std::string r(ruta.View());
  const std::size_t barra = r.find_last_of("/\\");
  // The folder is cut before the dot is looked for; otherwise a dot in a folder name could be
  // taken for the start of an extension.
  if (barra != std::string::npos) r = r.substr(barra + 1);
  const std::size_t punto = r.find_last_of('.');
  if (punto != std::string::npos) r = r.substr(0, punto);
  return CString(r);
}

// The length is counted in code page 1252, where a letter such as ñ takes one byte instead of the
// two it has in UTF-8, so accented codes are not refused too early.
BOOL CTickerH::CodigoValido(const CString& codigo) {
  return static_cast<int>(orv::Utf8ToCp1252(codigo.View()).size()) <= kLargoCodigo;
}

// Adds the code to the strip and to the list but does not register it; callers do that with
// Registrar once all their codes are in. A code that is too long is logged and skipped, and the
// rest of the list goes on.
void CTickerH::AnadirCodigo(const CString& codigo) {
  if (!CodigoValido(codigo)) {
    TRACE_ERROR("Ticker: el código \"" + codigo + "\" tiene más de 22 caracteres y no se puede registrar");
    return;
  }
  // The strip shows the code from now on: by its name until its first quote arrives.
  if (!TieneCodigo(codigo)) SetEntrada(codigo, CEnlaceTickerH::TextoNombre(CEnlaceTickerH::NombreDeCodigo(codigo)));
  // Has to follow the check above: added earlier, the code would be found in the list and never
  // get its first entry. A code already listed keeps the entry it has, so a quote on show is not
  // replaced by the bare name.
  m_aCodigos.Add(codigo);
}

BOOL CTickerH::TieneCodigo(const CString& codigo) const {
  for (INT_PTR i = 0; i < m_aCodigos.GetSize(); ++i)
    if (m_aCodigos[i] == codigo) return TRUE;
  return FALSE;
}

// Sends the complete list every time, not just the codes added last, so it can also answer a
// request to check the registration.
void CTickerH::Registrar() {
  CArrayExSin<st_registrar_simbolo> registros;
  for (INT_PTR i = 0; i < m_aCodigos.GetSize(); ++i) registros.Add(st_registrar_simbolo(m_aCodigos[i], 0));
  if (m_pEnlace) m_pEnlace->RegistrarSimbolos(registros, 1);
}

void CTickerH::OnVerificarRegistroSimbolo() { Registrar(); }

// ---- CTickerH: forwarding ------------------------------------------------------------------------

CWnd* CTickerH::GetVentana() const { return m_pVentana; }

void CTickerH::SetActivo(bool bActivo) {
  if (!m_pVentana || !m_pVentana->GetSafeHwnd()) return;
  if (bActivo) {
    m_pVentana->ShowWindow(SW_SHOWNORMAL);
    m_pVentana->PintaTitulo();
  } else {
    m_pVentana->ShowWindow(SW_HIDE);
  }
}

// Closes the window only; the controller and its objects remain until the destructor runs.
void CTickerH::Close() {
  if (m_pVentana) m_pVentana->Cerrar();
}

void CTickerH::SetTitulo(const CString& titulo) {
  // Kept even when there is no window, because GetCommand writes the title from here.
  m_strTitulo = titulo;
  if (m_pVentana && m_pVentana->GetSafeHwnd()) m_pVentana->PintaTitulo();
}

void CTickerH::SetTexto(const CString& texto) {
  if (m_pVentana && m_pVentana->GetSafeHwnd()) m_pVentana->SetWindowText(texto);
}

// Forwards a call to the scroller and does nothing when there is no window or no scroller. The
// do-while makes it a single statement, and it is undefined again after the last forwarder.
#define ORV_MOTOR(llamada)                                                                   \
  do {                                                                                       \
    if (CMotorTicker* motor = m_pVentana ? m_pVentana->GetMotor() : nullptr) motor->llamada; \
  } while (0)

void CTickerH::AddSt(const CString& texto) { ORV_MOTOR(AnadirTexto(texto)); }
void CTickerH::SetEntrada(const CString& codigo, const CString& texto) { ORV_MOTOR(FijarEntrada(codigo, texto)); }
void CTickerH::SetFuente(const CString& cara, int puntos) { ORV_MOTOR(CambiarFuente(cara, puntos)); }
void CTickerH::SetFuenteLog(LOGFONT* pLf) { ORV_MOTOR(CambiarFuenteLog(pLf)); }
// Without a scroller the caller's structure is left untouched, so it should be filled beforehand.
void CTickerH::GetFuenteLog(LOGFONT* pLf) const { ORV_MOTOR(LeerFuenteLog(pLf)); }
void CTickerH::SetOn() { ORV_MOTOR(Encender()); }
void CTickerH::SetOff() { ORV_MOTOR(Apagar()); }
void CTickerH::SetFColor(int) {}
void CTickerH::SetBColor(int color) { ORV_MOTOR(CambiarFondo(static_cast<COLORREF>(color))); }
void CTickerH::SetPaleta(int nIndice, int color) { ORV_MOTOR(SetPaleta(nIndice, static_cast<COLORREF>(color))); }
void CTickerH::Recalcula() { ORV_MOTOR(Recalcular()); }

#undef ORV_MOTOR

// ---- CTickerH: the workspace command and the code-list file ------------------------------------

CString CTickerH::GetCommand() {
  // The file name is chosen once and kept, so later calls save to the same file.
  if (m_strArchivo.IsEmpty()) {
    const CString carpeta = GetAppDirectory("Config", "Directory") + "Temp/";
    VerifyPath(carpeta);
    // A free "kov" name; its file is claimed by renaming the one the temporary-name service made.
    for (int intento = 0; intento < 64 && m_strArchivo.IsEmpty(); ++intento) {
      CString tmp;
      if (!GetTempFileName(carpeta, "kov", 0, tmp)) break;
      const std::string t(tmp.View());
      // Swaps the last four characters, the ".tmp" of the temporary name, for ".tkh".
      const std::string tkh = t.substr(0, t.size() - 4) + ".tkh";
      std::error_code ec;
      // Checked first because a rename may replace an existing file, which could be another
      // strip's list.
      if (!std::filesystem::exists(tkh, ec)) {
        std::filesystem::rename(t, tkh, ec);
        if (!ec) m_strArchivo = CString(tkh);
      }
      // A temporary file that could not be claimed is removed before the next try, so up to 64
      // attempts leave no empty files behind.
      if (m_strArchivo.IsEmpty()) std::filesystem::remove(t, ec);
    }
  }
  CCmdGenerator cmd(0);
  cmd.Add(CAMPO_ARCHIVO, m_strArchivo);
  if (!m_strTitulo.IsEmpty()) cmd.Add(CAMPO_TITULO, m_strTitulo);
  for (INT_PTR i = 0; i < m_aCodigos.GetSize(); ++i) cmd.Add(CAMPO_CODIGO, m_aCodigos[i]);
  // The codes also travel in the command, so a file that cannot be written loses nothing.
  try {
    Save();
  } catch (CException* e) {
    TRACE_ERROR("Ticker: no se pudo guardar la lista de códigos \"" + m_strArchivo + "\": " + TextoError(e));
    e->Delete();
  }
  return cmd.GetCommand();
}

BOOL CTickerH::SetCommand(const CString& comando) {
  CCmdGenerator cmd(0);
  cmd.SetCommand(comando);
  std::vector<CString> codigos;
  int posicion = 0;
  CString id, valor;
  while (cmd.GetNextCampo(posicion, id, valor)) {
    const int n = orv::AtoI(id.GetString());
    if (n == CAMPO_ARCHIVO) m_strArchivo = valor;
    else if (n == CAMPO_TITULO) SetTitulo(valor);
    else if (n == CAMPO_CODIGO) codigos.push_back(valor);
  }
  // Codes in the command win and the file is not read; it is opened only when the command brings
  // none.
  if (!codigos.empty()) {
    for (const CString& c : codigos) AnadirCodigo(c);
    Registrar();
    return TRUE;
  }
  try {
    // Load registers the codes itself when it succeeds, so only the failure path below has to do
    // it.
    Load();
    return TRUE;
  } catch (CException* e) {
    TRACE_ERROR("Ticker: no se pudo leer la lista de códigos \"" + m_strArchivo + "\": " + TextoError(e));
    e->Delete();
  }
  // Whatever was read before the error is registered all the same.
  Registrar();
  return FALSE;
}

// Throws when there is no file name or the file cannot be opened. The codes read are added to
// those already in the list, which is not emptied first.
void CTickerH::Load() {
  CFile archivo;
  CFileException error;
  if (m_strArchivo.IsEmpty() || !archivo.Open(m_strArchivo, CFile::modeRead, &error))
    throw new CFileException(m_strArchivo.IsEmpty() ? static_cast<int>(CFileException::badPath) : error.m_cause,
                             error.m_lOsError, m_strArchivo);
  {
    // The inner block ends the archive before the file it reads from.
    CArchive ar(&archivo, CArchive::load, kBufferArchivo);
    Serialize(ar);
    ar.Close();
  }
  Registrar();
}

void CTickerH::Save() {
  // Written beside the file and renamed over it, so a failed write leaves the old list whole.
  const CString temporal = m_strArchivo + ".nuevo";
  {
    CFile archivo(temporal, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&archivo, CArchive::store, kBufferArchivo);
    Serialize(ar);
    // The archive is closed first so that its buffer reaches the file, which is then flushed and
    // closed; Windows does not normally rename a file that is still open.
    ar.Close();
    archivo.Flush();
    archivo.Close();
  }
  CFile::Rename(temporal, m_strArchivo);
}

// The format is a count followed by that many codes, and both directions must keep the same order.
// Loading hands each code to AnadirCodigo as it is read, so an error halfway leaves the earlier
// ones in the strip.
void CTickerH::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_aCodigos.GetSize());
    for (INT_PTR i = 0; i < m_aCodigos.GetSize(); ++i) ar << m_aCodigos[i];
    return;
  }
  int n = 0;
  ar >> n;
  if (n < 0) throw new CArchiveException(CArchiveException::badIndex, ar.GetFileNameForErrors());
  // Each code takes at least its length byte.
  ar.CheckCount(static_cast<ULONGLONG>(n), 1);
  for (int i = 0; i < n; ++i) {
    CString codigo;
    ar >> codigo;
    AnadirCodigo(codigo);
  }
}
