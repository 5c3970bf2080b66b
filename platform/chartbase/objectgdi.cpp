/*
 * Implements the shared parts of drawable chart objects: identity, focus, bar lookup and fonts in
 * command strings, plus the scaling used in printing. Ids and handles come from two process-wide
 * atomic counters when an object is built. Fonts make a round trip: AddLogFont writes a LOGFONT as
 * numbered fields, and GetLogFont finds them by id and passes each number through LeerEntero
 * before storing it. Rejected values leave the caller's data as it was.
 */
#include "chartbase/objectgdi.h"

#include "base/fields.h"
#include "base/fontbounds.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentedatos.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Both counters start at 0 and callers add 1 to the value fetched, so the first number given is 1.
// Relaxed order is enough because only the uniqueness of the number matters, not the order of
// other memory accesses.
std::atomic<int> g_nUltimoId{0};
std::atomic<unsigned> g_nUltimoHandle{0};

}  // namespace

// ---- CPrintGDI ----------------------------------------------------------------------------------------

CPrintGDI::CPrintGDI(double dEscalaX, double dEscalaY) { SetEscala(dEscalaX, dEscalaY); }

CPrintGDI::~CPrintGDI() = default;

// Each axis is checked on its own: a ratio that is zero, negative or not finite becomes 1.0.
// SetEscala(4, 0) therefore scales by 4 across and leaves vertical lengths unchanged.
void CPrintGDI::SetEscala(double dEscalaX, double dEscalaY) {
  m_dEscalaX = std::isfinite(dEscalaX) && dEscalaX > 0 ? dEscalaX : 1.0;
  m_dEscalaY = std::isfinite(dEscalaY) && dEscalaY > 0 ? dEscalaY : 1.0;
}

namespace {

// Rounds to nearest, halves away from zero. With bTamano a nonzero length never vanishes: 1 at
// ratio 0.3 rounds to 0 and is put back to 1, and -1 likewise to -1, while a true 0 stays 0.
LONG Escalar(LONG v, double escala, bool bTamano) {
  const double r = std::llround(static_cast<double>(v) * escala);
  LONG n = static_cast<LONG>(r);
  if (bTamano && v != 0 && n == 0) n = v > 0 ? 1 : -1;
  return n;
}

}  // namespace

void CPrintGDI::RealToVirtual(CRect* pRect, bool bTamano) const {
  if (pRect == nullptr) return;
  pRect->left = Escalar(pRect->left, m_dEscalaX, bTamano);
  pRect->right = Escalar(pRect->right, m_dEscalaX, bTamano);
  pRect->top = Escalar(pRect->top, m_dEscalaY, bTamano);
  pRect->bottom = Escalar(pRect->bottom, m_dEscalaY, bTamano);
}

// Applies the size rule, so a pen of width 1 stays visible at ratio 0.2, and a font height of -12
// at 2.5 becomes -30.
int CPrintGDI::RealToVirtual(int nLongitud) const { return Escalar(nLongitud, m_dEscalaY, true); }

// ---- CObjectGDI ----------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CObjectGDI, CObjectYrb)

CObjectGDI::CObjectGDI(CAdmGraficoAbstract* pAdmGrafico)
    : m_pAdmGrafico(pAdmGrafico),
      m_nInternalID(GetUniqueID()),
      m_nHandle(g_nUltimoHandle.fetch_add(1, std::memory_order_relaxed) + 1) {}

CObjectGDI::~CObjectGDI() = default;

// Null when neither the object nor a manager supplies one, so callers must check.
CYrbEV* CObjectGDI::GetEspacioVirtual() {
  if (m_pEV != nullptr) return m_pEV;
  return m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetEspacioVirtual() : nullptr;
}

int CObjectGDI::GetUniqueID() { return g_nUltimoId.fetch_add(1, std::memory_order_relaxed) + 1; }

void CObjectGDI::SetFocus(int bFocus) {
  // Any nonzero argument is reduced to TRUE, so the comparison below sees only real changes and a
  // repeated call fires no notification.
  const BOOL nuevo = bFocus ? TRUE : FALSE;
  if (nuevo == m_bFocus) return;
  // Stored before the notification, so a handler that calls GetFocus already sees the new state.
  m_bFocus = nuevo;
  if (nuevo)
    OnSetFocus();
  else
    OnKillFocus();
}

// Translates an axis position into a bar of the source by way of its date and time, since the two
// may count bars differently. The hint parameter is unnamed and has no effect here.
long CObjectGDI::SearchCorrectBar(CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente, long lPosicion, long,
                                  int nLinea, int bExacta) {
  if (pAdm == nullptr || pFuente == nullptr || lPosicion < 0) return -1;
  CYrbEV* ev = pAdm->GetEspacioVirtual();
  if (ev == nullptr || lPosicion >= ev->GetTotalBarrasEV()) return -1;
  const long fecha = pAdm->GetFechaFinEV(lPosicion);
  const long hora = pAdm->GetHoraFinEV(lPosicion);
  const long barra = pFuente->SeekFecha(fecha, hora, 0, nLinea);
  if (barra < 0 || !bExacta) return barra;
  // The search may answer an earlier bar, so an exact request compares its date and time again.
  // For a position at 10:30 and a last bar at 10:00, the plain call answers that bar and the exact
  // one -1.
  const long f = pFuente->GetDatos(static_cast<int>(barra), CAMPO_FECHA, nLinea).i;
  const long h = pFuente->GetDatos(static_cast<int>(barra), CAMPO_HORA, nLinea).i;
  return f == fecha && h == hora ? barra : -1;
}

void CObjectGDI::AddLogFont(CCmdGenerator& cmd, const LOGFONT& lf) {
  cmd.Add(CAMPO_FUENTE_ALTO, static_cast<long>(lf.lfHeight));
  cmd.Add(CAMPO_FUENTE_ANCHO, static_cast<long>(lf.lfWidth));
  cmd.Add(CAMPO_FUENTE_ESCAPE, static_cast<long>(lf.lfEscapement));
  cmd.Add(CAMPO_FUENTE_ORIENTACION, static_cast<long>(lf.lfOrientation));
  cmd.Add(CAMPO_FUENTE_PESO, static_cast<long>(lf.lfWeight));
  cmd.Add(CAMPO_FUENTE_CURSIVA, static_cast<int>(lf.lfItalic));
  cmd.Add(CAMPO_FUENTE_SUBRAYADO, static_cast<int>(lf.lfUnderline));
  cmd.Add(CAMPO_FUENTE_TACHADO, static_cast<int>(lf.lfStrikeOut));
  cmd.Add(CAMPO_FUENTE_JUEGO, static_cast<int>(lf.lfCharSet));
  cmd.Add(CAMPO_FUENTE_PRECISION_SALIDA, static_cast<int>(lf.lfOutPrecision));
  cmd.Add(CAMPO_FUENTE_PRECISION_RECORTE, static_cast<int>(lf.lfClipPrecision));
  cmd.Add(CAMPO_FUENTE_CALIDAD, static_cast<int>(lf.lfQuality));
  cmd.Add(CAMPO_FUENTE_PASO_FAMILIA, static_cast<int>(lf.lfPitchAndFamily));
  cmd.Add(CAMPO_FUENTE_NOMBRE, orv::GetTextField(lf.lfFaceName));
}

namespace orv::campos {

// An empty text or a lone sign fails. The range is tested after the sign is applied, so "-12"
// fails within 0 to 255.
bool LeerEntero(const CString& valor, long long min, long long max, long long& out) {
  const char* s = valor.GetString();
  const char* p = s;
  if (*p == '-' || *p == '+') ++p;
  if (*p == '\0') return false;
  for (const char* q = p; *q != '\0'; ++q)
    if (*q < '0' || *q > '9') return false;
  // Eighteen digits always fit in a long long, so the sum below cannot overflow. Leading zeros
  // count towards the limit.
  if (std::strlen(p) > 18) return false;
  long long n = 0;
  for (; *p != '\0'; ++p) n = n * 10 + (*p - '0');
  if (*s == '-') n = -n;
  if (n < min || n > max) return false;
  out = n;
  return true;
}

bool LeerDoble(const CString& valor, double& out) {
  const char* s = valor.GetString();
  char* fin = nullptr;
  const double d = orv::StrToD(s, &fin);
  // Refuses text with no number, text with anything left after it, such as "1.5x", and infinities
  // or NaN.
  if (fin == s || *fin != '\0' || !std::isfinite(d)) return false;
  out = d;
  return true;
}

}  // namespace orv::campos

// Fields may come in any order among others; if one is repeated, the last accepted value wins.
BOOL CObjectGDI::GetLogFont(const CString& strCommand, LOGFONT& lf) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  BOOL leido = FALSE;
  while (cmd.GetNextCampo(pos, id, valor)) {
    const int campo = orv::AtoI(id.GetString());
    // Relies on the font ids being consecutive, from 9080 to 9093.
    if (campo < CAMPO_FUENTE_ALTO || campo > CAMPO_FUENTE_NOMBRE) continue;
    if (campo == CAMPO_FUENTE_NOMBRE) {
      // A face no font can have leaves the one there was.
      char cara[LF_FACESIZE];
      // Goes through a local buffer so that a refused name does not touch lf.
      orv::SetTextField(cara, valor);
      if (!orv::FontFaceInBounds(cara)) continue;
      std::memcpy(lf.lfFaceName, cara, sizeof cara);
      leido = TRUE;
      continue;
    }
    // A height, width or weight outside the bounds a font may have leaves the value there was.
    long long minimo = INT_MIN, maximo = INT_MAX;
    // The name was handled above, so the ids from CURSIVA on are the BYTE members, and 0 to 255
    // keeps the casts below from losing bits. Reordering the enum would break this test.
    if (campo >= CAMPO_FUENTE_CURSIVA) {
      minimo = 0;
      maximo = 255;
    } else if (campo == CAMPO_FUENTE_ALTO || campo == CAMPO_FUENTE_ANCHO) {
      // Negative heights are accepted, as LOGFONT uses the sign to choose between character and
      // cell height.
      minimo = -orv::kMaxFontHeight;
      maximo = orv::kMaxFontHeight;
    } else if (campo == CAMPO_FUENTE_PESO) {
      minimo = 0;
      maximo = orv::kMaxFontWeight;
    }
    long long n = 0;
    if (!orv::campos::LeerEntero(valor, minimo, maximo, n)) continue;
    leido = TRUE;
    switch (campo) {
      case CAMPO_FUENTE_ALTO: lf.lfHeight = static_cast<LONG>(n); break;
      case CAMPO_FUENTE_ANCHO: lf.lfWidth = static_cast<LONG>(n); break;
      case CAMPO_FUENTE_ESCAPE: lf.lfEscapement = static_cast<LONG>(n); break;
      case CAMPO_FUENTE_ORIENTACION: lf.lfOrientation = static_cast<LONG>(n); break;
      case CAMPO_FUENTE_PESO: lf.lfWeight = static_cast<LONG>(n); break;
      case CAMPO_FUENTE_CURSIVA: lf.lfItalic = static_cast<BYTE>(n); break;
      case CAMPO_FUENTE_SUBRAYADO: lf.lfUnderline = static_cast<BYTE>(n); break;
      case CAMPO_FUENTE_TACHADO: lf.lfStrikeOut = static_cast<BYTE>(n); break;
      case CAMPO_FUENTE_JUEGO: lf.lfCharSet = static_cast<BYTE>(n); break;
      case CAMPO_FUENTE_PRECISION_SALIDA: lf.lfOutPrecision = static_cast<BYTE>(n); break;
      case CAMPO_FUENTE_PRECISION_RECORTE: lf.lfClipPrecision = static_cast<BYTE>(n); break;
      case CAMPO_FUENTE_CALIDAD: lf.lfQuality = static_cast<BYTE>(n); break;
      case CAMPO_FUENTE_PASO_FAMILIA: lf.lfPitchAndFamily = static_cast<BYTE>(n); break;
      default: break;
    }
  }
  // TRUE after a single accepted field, so it does not mean that lf was filled completely.
  return leido;
}

// ---- CObjectGDI_EP -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CObjectGDI_EP, CObjectGDI)

CObjectGDI_EP::CObjectGDI_EP(CAdmGraficoAbstract* pAdmGrafico) : CObjectGDI(pAdmGrafico) {}

CObjectGDI_EP::~CObjectGDI_EP() = default;
