// The data-source manager's price series: the three price requests, the symbol registration with
// the real-time feed, the database announcements and reloading.
#include "charts/admfuentes.h"

#include "base/fields.h"
#include "externallink/svrdatos.h"
#include "symbols/simbolos.h"
#include "utilkit/appdir.h"

namespace {

// The string of a VARIANT that holds one; otherwise an empty key part.
CString Clave(const VARIANT& v) { return v.vt == VT_BSTR ? CString(orv::Utf8FromBstr(v.bstrVal).c_str()) : CString(); }

}  // namespace

CString CAdmFuentes::GetCarpetaDatos() { return GetAppDirectory("Config", "Directory") + "Livaro/Datos/"; }

// Open and close announcements both pass through this mapping, so a database opened under one
// number is closed under the same one. Intraday sources give 0, daily sources 1, and every other
// source type 2.
int CAdmFuentes::TipoBaseDatos(long lTipoFuente) {
  switch (lTipoFuente) {
    case FUENTE_INTRADIARIA: return 0;
    case FUENTE_DIARIA: return 1;
    default: return 2;
  }
}

// The lookup uses vendor, market and code together, because the last value, bPorCodigo, is FALSE.
// The braces fill tagPEDIDO_PRECIOS by position, so a change in the order of its fields must be
// repeated in each of these request methods.
int CAdmFuentes::SolicitarFuente(VARIANT mercado, VARIANT codigo, int nCompresion, int nTipoCompresion,
                                 COleDateTime fechaInicial, COleDateTime fechaFinal, VARIANT vendor, int nPropietario,
                                 int nServidor, BOOL bCompresionGrafico) {
  return SolicitarPrecios({Clave(mercado), Clave(codigo), Clave(vendor), nCompresion, nTipoCompresion, fechaInicial,
                           fechaFinal, nPropietario, nServidor, bCompresionGrafico, FALSE});
}

// Market and vendor can stay empty because bPorCodigo is TRUE and the symbol is then found by its
// code alone.
int CAdmFuentes::SolicitarFuenteClave(VARIANT codigo, int nCompresion, int nTipoCompresion, COleDateTime fechaInicial,
                                      COleDateTime fechaFinal, int nPropietario, int nServidor,
                                      BOOL bCompresionGrafico) {
  return SolicitarPrecios({CString(), Clave(codigo), CString(), nCompresion, nTipoCompresion, fechaInicial, fechaFinal,
                           nPropietario, nServidor, bCompresionGrafico, TRUE});
}

// Market and vendor travel with the request but do not take part in the lookup, which goes by
// code. The unnamed int is ignored, and the chart's compression is asked for in every case.
int CAdmFuentes::SolicitarFuenteCodigo(VARIANT mercado, VARIANT codigo, int nCompresion, int nTipoCompresion,
                                       COleDateTime fechaInicial, COleDateTime fechaFinal, VARIANT vendor,
                                       int nPropietario, int, int nServidor) {
  return SolicitarPrecios({Clave(mercado), Clave(codigo), Clave(vendor), nCompresion, nTipoCompresion, fechaInicial,
                           fechaFinal, nPropietario, nServidor, TRUE, TRUE});
}

int CAdmFuentes::CrearSimboloUsuario(VARIANT codigo, int nCompresion, int nUnidad, COleDateTime desde,
                                     COleDateTime hasta, long lPropietario, int nServidor, int bCompresionGrafico) {
  const CString clave = Clave(codigo);
  // The full code starts with two characters of vendor and four of market: "AABBBBCC" gives vendor
  // "AA" and market "BBBB". The lookup still uses the whole code.
  return SolicitarPrecios({clave.Mid(2, 4), clave, clave.Left(2), nCompresion, nUnidad, desde, hasta,
                           static_cast<int>(lPropietario), nServidor, bCompresionGrafico, TRUE});
}

// Returns the index of the new entry, or -1. The work has three stages: the symbol is copied under
// the lock, the source is built and loaded without it, and the entry is added under it again.
int CAdmFuentes::SolicitarPrecios(const tagPEDIDO_PRECIOS& p) {
  // The effective compression: the chart's, when asked for and the chart shows price series.
  int valorEfectivo = p.nCompresion, tipoEfectivo = p.nTipoCompresion;
  // These two values matter only in automatic mode. With a fixed server the request keeps its own
  // compression, whatever the chart shows.
  if (p.bCompresionGrafico && m_pGrafico != nullptr && m_pGrafico->GetNumDatasGraficos() > 0) {
    valorEfectivo = m_pGrafico->GetCompresionEV();
    tipoEfectivo = m_pGrafico->GetTipoCompresionEV();
  }
  int valor = p.nCompresion, tipo = p.nTipoCompresion;
  tagSIMBOLO simbolo{};
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    if (m_bCerrado) return -1;
    // In automatic mode the request is raised to the chart's (or the fixed) compression.
    if (p.nServidor == SERVIDOR_AUTOMATICO) {
      const int valorPar = m_bCompresionFija ? m_nValorCompresionFija : valorEfectivo;
      const int tipoPar = m_bCompresionFija ? m_nTipoCompresionFija : tipoEfectivo;
      // The request is only ever raised. With equal types, 5 against a chart on 15 becomes 15,
      // while 5 against a chart on 1 stays 5. A chart of a lower type changes nothing, so the type
      // constants must keep their ascending order.
      if (tipoPar >= tipo) {
        tipo = tipoPar;
        if (valorPar > valor) valor = valorPar;
      }
    }
    const tagSIMBOLO* s = nullptr;
    if (m_pSimbolos != nullptr)
      s = p.bPorCodigo ? m_pSimbolos->GetItemFromName(p.codigo) : m_pSimbolos->GetItem(p.vendor, p.mercado, p.codigo);
    if (s == nullptr) return -1;
    // The symbol is copied by value because the pointer into the table is only good while the lock
    // is held.
    simbolo = *s;
  }
  int servidor = p.nServidor;
  if (servidor == SERVIDOR_AUTOMATICO)
    servidor = tipoEfectivo == COMPRESION_TICKS ? SERVIDOR_TICKS
                                                : (tipoEfectivo == COMPRESION_MINUTOS ? SERVIDOR_INTRADIA : SERVIDOR_DIARIO);
  std::unique_ptr<CFuenteDatos> fuente;
  // Only intraday and daily sources are made here. Any other server value leaves with -1 before a
  // symbol is registered or a file is read.
  if (servidor == SERVIDOR_INTRADIA)
    fuente = std::make_unique<CSvrDatosINT>(simbolo, valor);
  else if (servidor == SERVIDOR_DIARIO)
    fuente = std::make_unique<CSvrDatosFD>(simbolo);
  else
    return -1;
  fuente->SetCompresion(valor);
  fuente->SetTipoCompresion(static_cast<TIPO_COMPRESION>(tipo));
  fuente->SetFechaInicial(p.fechaInicial);
  fuente->SetFechaFinal(p.fechaFinal);
  fuente->SetOwner(this);
  if (m_pGrafico != nullptr) fuente->SetEspacioVirtual(m_pGrafico->GetEspacioVirtual());
  // Registered, loaded and announced without the lock: loading reads a file.
  if (tagSIMBOLO* s = fuente->GetSimbolo(0)) {
    const CString codigo = orv::GetTextField(s->Codigo);
    RegistrarSimbolo(st_registrar_simbolo(codigo), 1);
    fuente->Cargar(GetCarpetaDatos());
    OnOpenDb(codigo, TipoBaseDatos(fuente->GetTipoFuente()));
  }
  tagENTRADA_FUENTE e;
  e.Fuente = fuente.get();
  // A calculation id of 0 marks a price entry. RegistrarFuente, DesRegistrarFuente and
  // AnclasPrecios tell prices from calculations by it.
  e.IdCalculo = 0;
  e.TipoCatalogo = 0;
  e.Linea = 1;
  e.Referencias = 1;
  e.Propietario = p.nPropietario;
  auto ancla = std::make_shared<CAncla>();
  CFuenteDatos* const nuevo = fuente.get();
  CSingleLock bloqueo(&m_Mutex, TRUE);
  // The manager may have been closed while the source was loading. On this return the lock is
  // released first and the source is destroyed after it, since bloqueo was declared last.
  if (m_bCerrado) return -1;
  ancla->objeto = std::move(fuente);
  // The plain pointer was taken before the move, because fuente is empty by now.
  AddLink(nuevo, 0);
  return Asignar(e, ancla);
}

void CAdmFuentes::RegistrarFuente(int nIndice) {
  int idCalculo = -1;
  // The anchor shares ownership of the source, so the source outlives the feed calls below even if
  // its entry is removed meanwhile. Entries with a calculation id other than 0 have no symbol of
  // their own to register.
  const std::shared_ptr<CAncla> ancla = Anclar(nIndice, nullptr, &idCalculo);
  if (!ancla || idCalculo != 0) return;
  if (tagSIMBOLO* s = ancla->objeto->GetSimbolo(0)) {
    const CString codigo = orv::GetTextField(s->Codigo);
    RegistrarSimbolo(st_registrar_simbolo(codigo), 1);
    OnOpenDb(codigo, TipoBaseDatos(ancla->objeto->GetTipoFuente()));
  }
}

// Undoes RegistrarFuente with the same code and the same database number, which is what pairs the
// two announcements.
void CAdmFuentes::DesRegistrarFuente(int nIndice) {
  int idCalculo = -1;
  const std::shared_ptr<CAncla> ancla = Anclar(nIndice, nullptr, &idCalculo);
  if (!ancla || idCalculo != 0) return;
  if (tagSIMBOLO* s = ancla->objeto->GetSimbolo(0)) {
    const CString codigo = orv::GetTextField(s->Codigo);
    DesRegistrarSimbolo(st_registrar_simbolo(codigo));
    OnCloseDb(codigo, TipoBaseDatos(ancla->objeto->GetTipoFuente()));
  }
}

void CAdmFuentes::VerificarRegistroSimbolo() {
  const int n = GetNumFuentes();
  // Indices without a source and calculation entries are passed over inside RegistrarFuente, so
  // the loop needs no test of its own.
  for (int i = 0; i < n; ++i) RegistrarFuente(i);
}

// Announces the code as the symbol table holds it, not as the caller wrote it; an unknown code
// announces nothing. The parameter is a source type, which is still mapped to a database number.
// The text is copied so that the call can be made after the lock is released.
void CAdmFuentes::AbrirBaseDatos(CString codigo, int nTipoFuente) {
  CString encontrado;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    const tagSIMBOLO* s = m_pSimbolos != nullptr ? m_pSimbolos->GetItemFromName(codigo) : nullptr;
    if (s == nullptr) return;
    encontrado = orv::GetTextField(s->Codigo);
  }
  OnOpenDb(encontrado, TipoBaseDatos(nTipoFuente));
}

// Goes through the same lookup and mapping as AbrirBaseDatos, so both announce the same text and
// number.
void CAdmFuentes::CerrarBaseDatos(CString codigo, int nTipoFuente) {
  CString encontrado;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    const tagSIMBOLO* s = m_pSimbolos != nullptr ? m_pSimbolos->GetItemFromName(codigo) : nullptr;
    if (s == nullptr) return;
    encontrado = orv::GetTextField(s->Codigo);
  }
  OnCloseDb(encontrado, TipoBaseDatos(nTipoFuente));
}

// An index of -1 takes every price entry in use; any other value takes the entry with that index,
// or gives an empty list. Shared anchors are returned so that callers can read files without the
// lock while the sources stay alive.
std::vector<std::shared_ptr<CAdmFuentes::CAncla>> CAdmFuentes::AnclasPrecios(int nIndice) {
  std::vector<std::shared_ptr<CAncla>> precios;
  CSingleLock bloqueo(&m_Mutex, TRUE);
  for (tagFILA& f : m_Filas) {
    if (!f.entrada.EnUso || f.entrada.IdCalculo != 0 || !f.ancla) continue;
    if (nIndice == -1 || f.entrada.Indice == nIndice) precios.push_back(f.ancla);
  }
  return precios;
}

void CAdmFuentes::RecargarFuente(int nIndice) {
  const CString carpeta = GetCarpetaDatos();
  for (const auto& ancla : AnclasPrecios(nIndice)) ancla->objeto->Cargar(carpeta);
}

void CAdmFuentes::CompletarFuente(int nIndice) {
  const CString carpeta = GetCarpetaDatos();
  for (const auto& ancla : AnclasPrecios(nIndice)) {
    // Only an intraday source can be completed in place; the other kinds are loaded again in full.
    if (auto* intradia = dynamic_cast<CSvrDatosINT*>(ancla->objeto.get())) intradia->Completar(carpeta);
    else ancla->objeto->Cargar(carpeta);
  }
}
