/*
 * Turns the data source behind a chart object into numbered command fields, and reads the
 * parameter and special-representation fields back. The writers add to the caller's command; the
 * readers are fed one field at a time. Parameter fields carry no index, so both sides depend on
 * order: EscribirParametros emits them in list order, and CLectorParametros keeps a cursor that
 * passes over the types that write nothing. A refused value does not stop the reading. The ProgId
 * reader is the only state shared between calls.
 */
#include "chartengine/camposfuente.h"

#include <atomic>
#include <climits>
#include <cmath>

#include "base/fields.h"
#include "base/variant.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/objetografico.h"
#include "chartengine/admfuentesabstract.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"
#include "utilkit/timelong.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/limitesparametro.h"
#include "yrbcore/parametros.h"
#include "yrbcore/simbolo.h"
#include "yrbcore/variable.h"

namespace orv::camposfuente {
namespace {

// Null until SetLectorProgId runs; atomic, so it may be set while another thread writes a source.
std::atomic<FnProgIdCatalogo> g_LectorProgId{nullptr};

bool EsPrecios(long lTipo) { return lTipo == FUENTE_DIARIA || lTipo == FUENTE_INTRADIARIA || lTipo == FUENTE_TICKS; }

// The source kind code: 1 end of day, 0 intraday, 2 ticks, -1 any other.
int CodigoTipo(long lTipo) {
  return lTipo == FUENTE_DIARIA ? 1 : lTipo == FUENTE_INTRADIARIA ? 0 : lTipo == FUENTE_TICKS ? 2 : -1;
}

// A symbol's code, market and vendor in three fields from nPrimero.
void AnadirSimbolo(CCmdGenerator& cmd, int nPrimero, const tagSIMBOLO& s) {
  cmd.Add(nPrimero, orv::GetTextField(s.Codigo));
  cmd.Add(nPrimero + 1, orv::GetTextField(s.Mercado));
  cmd.Add(nPrimero + 2, orv::GetTextField(s.DataVendor));
}

// Whether a parameter of a type writes a field (10, 12 and 13 write none).
bool EscribeCampo(BYTE tipo) { return tipo <= 9 || tipo == 11 || tipo == 14; }

// Whether special-representation parameter i is a size (real) or a count or price choice (whole).
bool EsParamRepReal(int i) { return i == 0 || i == 1 || i == 6 || i == 7; }

// A number truncated into an int.
int Entero(double v) {
  // Truncates toward zero and then clamps, because converting a double outside int's range is
  // undefined: -2.7 gives -2, 3e9 gives INT_MAX.
  v = std::trunc(v);
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

// The text a text parameter holds: its text, or a number in the "%lf" form.
CString TextoParametro(const tagPARAMETRO& p) {
  if (p.Actual.vt == VT_BSTR) return CString(orv::Utf8FromBstr(p.Actual.bstrVal));
  CString t;
  t.Format("%lf", NumeroDeVariant(p.Actual));
  return t;
}

}  // namespace

void SetLectorProgId(FnProgIdCatalogo fn) { g_LectorProgId.store(fn); }

void EscribirFuente(CCmdGenerator& cmd, CFuenteDatos* pFuente, CAdmGraficoAbstract* pAdm) {
  if (pFuente == nullptr) return;
  CAdmFuentesAbstract* adm = pAdm != nullptr ? pAdm->GetAdmFuentes() : nullptr;
  tagENTRADA_FUENTE e;
  const bool hayEntrada = adm != nullptr && adm->CopiarEntrada(pFuente->GetIDFuente(), e);
  const long tipo = pFuente->GetTipoFuente();
  // A price type settles the kind by itself, even without an entry; any other type takes its
  // entry's kind, or -1 when no entry was copied.
  const int clase = EsPrecios(tipo) ? CLASE_FUENTE_PRECIOS : (hayEntrada ? e.Clase : -1);
  // Price sources, and sources without an entry, write their own type as the catalog id.
  const long catalogo = hayEntrada && clase != CLASE_FUENTE_PRECIOS ? e.IdCatalogo : tipo;
  cmd.Add(CAMPO_CLASE, clase);
  cmd.Add(CAMPO_CATALOGO, catalogo);
  if (hayEntrada && clase != CLASE_FUENTE_PRECIOS && catalogo >= FUENTE_USUARIO) {
    // The pointer is loaded once, so the one tested is the one called even if SetLectorProgId runs
    // in between.
    if (FnProgIdCatalogo leer = g_LectorProgId.load()) {
      const CString progId = leer(pAdm->GetAdmCatalogo(), catalogo);
      if (!progId.IsEmpty()) cmd.Add(CAMPO_PROGID, progId);
    }
  }
  cmd.Add(CAMPO_ID, pFuente->GetIDFuente());
  cmd.Add(CAMPO_TIPO_FUENTE, CodigoTipo(tipo));
  if (clase == CLASE_FUENTE_PRECIOS) {
    // A price source without a symbol gets no symbol, compression or date fields.
    if (const tagSIMBOLO* s = pFuente->GetSimbolo(0)) {
      AnadirSimbolo(cmd, CAMPO_CODIGO, *s);
      cmd.Add(CAMPO_COMPRESION, pFuente->GetCompresion());
      cmd.Add(CAMPO_TIPO_COMPRESION, static_cast<int>(pFuente->GetTipoCompresion()));
      cmd.Add(CAMPO_FECHA_INICIAL, CTimeLong::GetDateLong(pFuente->GetFechaInicial()));
      cmd.Add(CAMPO_FECHA_FINAL, CTimeLong::GetDateLong(pFuente->GetFechaFinal()));
      cmd.Add(CAMPO_HORA_INICIAL, CTimeLong::GetTimeLong(pFuente->GetFechaInicial()));
      cmd.Add(CAMPO_HORA_FINAL, CTimeLong::GetTimeLong(pFuente->GetFechaFinal()));
    }
    return;
  }
  // Each input repeats the same ids, so inputs are told apart only by the order of the fields; a
  // null input adds nothing, not even a placeholder.
  for (int i = 0; i < pFuente->GetNumeroProveedores(); ++i) {
    CFuenteDatos* p = pFuente->GetProveedor(i).Fuente;
    if (p == nullptr) continue;
    const long tp = p->GetTipoFuente();
    tagENTRADA_FUENTE ep;
    const bool hayEntradaProv = adm != nullptr && adm->CopiarEntrada(p->GetIDFuente(), ep);
    cmd.Add(CAMPO_PROV_CLASE, EsPrecios(tp) ? CLASE_FUENTE_PRECIOS : (hayEntradaProv ? ep.Clase : -1));
    cmd.Add(CAMPO_PROV_TIPO, static_cast<int>(tp));
    cmd.Add(CAMPO_PROV_ID, p->GetIDFuente());
    st_ObjetoFuente objeto;
    if (pAdm != nullptr && pAdm->BuscarObjetoFuente(p->GetIDFuente(), &objeto) && objeto.pObjeto)
      cmd.Add(CAMPO_PROV_OBJETO, objeto.pObjeto->GetInternalID());
    if (const tagSIMBOLO* s = EsPrecios(tp) ? p->GetSimbolo(0) : nullptr) {
      AnadirSimbolo(cmd, CAMPO_PROV_CODIGO, *s);
      cmd.Add(CAMPO_PROV_COMPRESION, pFuente->GetCompresion());
      cmd.Add(CAMPO_PROV_TIPO_COMPRESION, static_cast<int>(pFuente->GetTipoCompresion()));
    }
  }
}

void EscribirParametros(CCmdGenerator& cmd, CParametros* pLista, int nDecimales) {
  if (pLista == nullptr) return;
  for (INT_PTR i = 0; i < pLista->GetSize(); ++i) {
    const tagPARAMETRO& p = (*pLista)[i];
    const double v = NumeroDeVariant(p.Actual);
    switch (p.Tipo) {
      // The id is computed from the type: a type 5 parameter holding 20.9 writes field 1405 with
      // 20.
      case 0: case 2: case 4: case 5: case 7: case 8: cmd.Add(CAMPO_PARAM_PRIMERO + p.Tipo, Entero(v)); break;
      case 11: cmd.Add(1410, Entero(v)); break;
      case 1: cmd.Add(1401, v, 10); break;
      case 3: cmd.Add(1403, v, 5); break;
      case 6: cmd.Add(1406, TextoParametro(p)); break;
      case 9: cmd.Add(1409, v, nDecimales); break;
      case 14: {
        // The value goes before its list because Leer stays on the parameter at 1421 and moves on
        // at 1411.
        cmd.Add(CAMPO_PARAM_VALOR_LISTA, Entero(v));
        const CArrayCatVariant vacia;
        const CArrayCatVariant& valores = p.InfoExtra != nullptr ? *p.InfoExtra : vacia;
        // When the list cannot be added, an empty one is tried instead: without a 1411 the reader
        // would stay here and give this parameter the next one's field.
        if (!cmd.AddVariant(CAMPO_PARAM_LISTA, valores)) cmd.AddVariant(CAMPO_PARAM_LISTA, vacia);
        break;
      }
      default: break;  // 10, 12, 13 and types of no parameter: nothing (EscribeCampo)
    }
  }
}

void EscribirRepSpecial(CCmdGenerator& cmd, CFuenteDatos* pFuente) {
  if (pFuente == nullptr) return;
  for (int i = 0; i < CFuenteDatos::kNumParamRepSpecial; ++i) {
    const double v = pFuente->GetParamRepSpecial(i);
    if (EsParamRepReal(i)) {
      // The percentages exist only when set.
      if ((i == 1 || i == 7) && v == YRB_SIN_VALOR) continue;
      cmd.Add(CAMPO_REP_PRIMERO + i, v, 3);
    } else {
      cmd.Add(CAMPO_REP_PRIMERO + i, Entero(v));
    }
  }
}

BOOL LeerRepSpecial(CFuenteDatos* pFuente, int nCampo, const CString& strValor) {
  if (nCampo < CAMPO_REP_PRIMERO || nCampo > CAMPO_REP_ULTIMO) return FALSE;
  // TRUE means that the field belongs to this range, not that a value was stored; a null source or
  // unreadable text returns it too.
  if (pFuente == nullptr) return TRUE;
  const int i = nCampo - CAMPO_REP_PRIMERO;
  long long n = 0;
  double d = 0.0;
  if (EsParamRepReal(i)) {
    if (orv::campos::LeerDoble(strValor, d)) pFuente->SetParamRepSpecial(i, CCatVariant(d));
  } else if (orv::campos::LeerEntero(strValor, INT_MIN, INT_MAX, n)) {
    pFuente->SetParamRepSpecial(i, CCatVariant(static_cast<double>(n)));
  }
  return TRUE;
}

// ---- CLectorParametros ------------------------------------------------------------------------------

CLectorParametros::CLectorParametros(CParametros* pLista, const CString& strObjeto, int nSiguiente)
    : m_pLista(pLista), m_strObjeto(strObjeto), m_nSiguiente(nSiguiente < 0 ? 0 : nSiguiente) {
  // Puts the cursor on the first parameter that owns a field: with types 10, 0, 12, 5 the first
  // field goes to index 1 and the next to index 3.
  SaltarSinCampo();
}

// Leaves the cursor on a parameter that writes a field or at the end of the list. Leer relies on
// this, since it matches fields to parameters by position alone.
void CLectorParametros::SaltarSinCampo() {
  if (m_pLista == nullptr) return;
  while (m_nSiguiente < m_pLista->GetSize() && !EscribeCampo((*m_pLista)[m_nSiguiente].Tipo)) ++m_nSiguiente;
}

BOOL CLectorParametros::PonerNumero(int nParametro, double dValor, const CString& strValor) {
  tagPARAMETRO& p = (*m_pLista)[nParametro];
  const bool conLimites = p.LimInferior < p.LimSuperior;
  // The finite test is needed because NaN compares false against both limits and would pass them.
  // Leer sends NaN for text it could not parse, so that text is refused and logged here too. The
  // limits themselves are accepted.
  if (!std::isfinite(dValor) || (conLimites && (dValor < p.LimInferior || dValor > p.LimSuperior))) {
    CString aviso;
    aviso.Format("%s: el parámetro %s no admite el valor %s guardado; conserva el suyo.", m_strObjeto.GetString(),
                 p.GetNombre().GetString(), strValor.GetString());
    TRACE_ERROR(aviso);
    return FALSE;
  }
  p.Actual = dValor;
  return TRUE;
}

BOOL CLectorParametros::Leer(int nCampo, const CString& strValor, const CCmdGenerator& cmd, int nInicio) {
  // 1412-1420 lie inside the parameter range but belong to LeerRepSpecial.
  if (nCampo < CAMPO_PARAM_PRIMERO || nCampo > CAMPO_PARAM_VALOR_LISTA ||
      (nCampo >= CAMPO_REP_PRIMERO && nCampo <= CAMPO_REP_ULTIMO))
    return FALSE;
  if (m_pLista == nullptr || m_nSiguiente >= m_pLista->GetSize()) return TRUE;  // beyond the list
  // Counts fields, not parameters: a list parameter read from 1421 and 1411 adds two.
  ++m_nLeidos;
  tagPARAMETRO& p = (*m_pLista)[m_nSiguiente];
  long long n = 0;
  double d = 0.0;
  // The id decides how the text is parsed; it is not compared with the parameter's type.
  switch (nCampo) {
    case 1400: case 1402: case 1404: case 1405: case 1407: case 1408: case 1410:
      if (orv::campos::LeerEntero(strValor, LLONG_MIN, LLONG_MAX, n))
        PonerNumero(m_nSiguiente, static_cast<double>(n), strValor);
      else
        PonerNumero(m_nSiguiente, std::nan(""), strValor);
      ++m_nSiguiente;
      break;
    case 1401: case 1403: case 1409:
      PonerNumero(m_nSiguiente, orv::campos::LeerDoble(strValor, d) ? d : std::nan(""), strValor);
      ++m_nSiguiente;
      break;
    // Text that does not parse is stored as text even where a number was held, and the limits are
    // not checked then.
    case 1406:
      // A text parameter takes its text; one that holds a number takes a number written as one.
      if (p.Actual.vt != VT_BSTR && orv::campos::LeerDoble(strValor, d))
        PonerNumero(m_nSiguiente, d, strValor);
      else
        p.Actual = strValor;
      ++m_nSiguiente;
      break;
    case CAMPO_PARAM_VALOR_LISTA:  // a list parameter's value: its list follows in 1411
      if (orv::campos::LeerEntero(strValor, LLONG_MIN, LLONG_MAX, n))
        PonerNumero(m_nSiguiente, static_cast<double>(n), strValor);
      else
        PonerNumero(m_nSiguiente, std::nan(""), strValor);
      break;
    case CAMPO_PARAM_LISTA:
      if (p.InfoExtra != nullptr) {
        CArray<CCatVariant> valores;
        // Read into a local list first, so the old values go only once the read has succeeded.
        if (cmd.Get(CAMPO_PARAM_LISTA, valores, nInicio) == 1) {
          p.InfoExtra->RemoveAll();
          for (INT_PTR k = 0; k < valores.GetSize(); ++k) p.InfoExtra->Add(valores[k]);
        }
      }
      ++m_nSiguiente;
      break;
    default:  // 1412-1420 above; no other id in the range
      --m_nLeidos;
      return FALSE;
  }
  // After 1421 this moves nothing, because a list parameter writes a field.
  SaltarSinCampo();
  return TRUE;
}

}  // namespace orv::camposfuente
