// The data-source manager's calculation requests: the factory (built-in classes by catalog id and
// the wrappers of user items), entry creation, clones and the table macros of quote tables.
#include "charts/admfuentes.h"

#include "catalogs/admcatalogo.h"
#include "charts/clasescalculo.h"
#include "charts/fabricausuario.h"
#include "charts/parametrosfuente.h"
#include "statistics/estadistica.h"
#include "symbols/simbolos.h"

// Turns input indices into source pointers with their lines, and keeps an anchor for each so that
// the pointers stay valid without the lock. One index that is not found fails the whole call, and
// r may then be partly filled. The catalogue item is copied for the same reason; its absence is
// not an error here, but Fabricar needs it for user items.
BOOL CAdmFuentes::ResolverEntradas(int nIdCalculo, const std::vector<int>& entradas, tagENTRADAS& r) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  if (entradas.empty()) return FALSE;
  for (int indice : entradas) {
    tagFILA* f = Buscar(indice);
    if (f == nullptr || !f->ancla || !f->ancla->objeto) return FALSE;
    tagPROVEEDOR p;
    p.Fuente = f->entrada.Fuente;
    p.Linea = f->entrada.Linea;
    r.proveedores.Add(p);
    r.anclas.push_back(f->ancla);
  }
  if (m_pCatalogo != nullptr) {
    if (const tagITEMCATALOGO* item = m_pCatalogo->GetItemFromId(nIdCalculo / 1000)) {
      r.item = *item;
      r.bItem = TRUE;
    }
  }
  return TRUE;
}

// The anchors in r are released on return, so the caller must keep the input sources alive for as
// long as it uses the object. The caller also owns the object.
CFuenteDatos* CAdmFuentes::CrearObjetoCalculo(int nIdCalculo, const std::vector<int>& entradas, int& nClase) {
  tagENTRADAS r;
  if (!ResolverEntradas(nIdCalculo, entradas, r)) return nullptr;
  return Fabricar(nIdCalculo, r, nClase);
}

// Works on what ResolverEntradas copied, so it needs no lock. Catalogue ids 1 to 139 come from the
// built-in table and ids from ITEM_PRIMER_ID_USUARIO up become user wrappers; the rest give null.
// The caller owns the result, and nClase tells which kind of entry it makes.
CFuenteDatos* CAdmFuentes::Fabricar(int nIdCalculo, tagENTRADAS& r, int& nClase) {
  const long idCatalogo = nIdCalculo / 1000;
  if (r.proveedores.GetSize() <= 0) return nullptr;
  CFuenteDatos* entrada = r.proveedores[0].Fuente;
  nClase = CLASE_INDICADOR;
  if (idCatalogo >= 1 && idCatalogo <= 139) {
    tagARGS_FABRICA a;
    a.pFuente = entrada;
    a.nLinea = nIdCalculo % 1000;
    a.pProveedores = &r.proveedores;
    tagSIMBOLO simbolo{};
    // This item also takes its input's symbol. The argument points at a local copy, so the object
    // must not keep that pointer beyond its construction.
    if (idCatalogo == 13) {
      const tagSIMBOLO* s = entrada->GetSimbolo(0);
      if (s == nullptr) return nullptr;
      simbolo = *s;
      a.pSimbolo = &simbolo;
    }
    return CrearCalculoIncorporado(idCatalogo, a);
  }
  // A user item can only be built with its catalogue record, which supplies the type and the
  // program id.
  if (idCatalogo < ITEM_PRIMER_ID_USUARIO || !r.bItem) return nullptr;
  CFabricaUsuario* fabrica = GetFabricaUsuario();
  if (fabrica == nullptr) return nullptr;
  const CString codigo = orv::GetTextField(r.item.Codigo), progId = orv::GetTextField(r.item.ProgId);
  CFuenteDatos* envoltorio = nullptr;
  switch (r.item.Tipo) {
    case ITEM_TIPO_INDICADOR:  // a user indicator is called after the item, as the user reads it
      envoltorio = fabrica->CrearOsciladorVba(NombreItemVisible(r.item), progId, m_pGrafico, entrada);
      nClase = CLASE_INDICADOR;
      break;
    case ITEM_TIPO_PAINTBAR:
      envoltorio = fabrica->CrearPainbarVba(codigo, progId, m_pGrafico, entrada);
      nClase = CLASE_PAINTBAR;
      break;
    case ITEM_TIPO_SISTEMA: {
      // A trading system is refused on an input whose compression is special.
      if (entrada->IsSpecialCompresion(0) != 0) return nullptr;
      std::unique_ptr<CEstadistica> estadistica(CrearEstadisticaSistema());
      envoltorio = fabrica->CrearSistemaVba(codigo, entrada, progId, 0, estadistica.get(), m_pGrafico);
      if (envoltorio != nullptr) estadistica.release();  // the wrapper's from now on
      nClase = CLASE_SISTEMA;
      break;
    }
    default:
      return nullptr;
  }
  if (envoltorio == nullptr) return nullptr;
  // A wrapper whose thread did not start is of no use and is destroyed here. The providers are
  // handed over only once the thread is running.
  if (fabrica->IniciarThread(envoltorio) == 0) {
    delete envoltorio;
    return nullptr;
  }
  envoltorio->SetProveedores(r.proveedores);
  return envoltorio;
}

int CAdmFuentes::SolicitarIndicador(int nIdCalculo, int nEntrada, int nPropietario, SAFEARRAY** ppValores) {
  // A default thread id belongs to no thread, so the entry is not reserved for its asker;
  // ClonarFuente passes its own thread instead.
  return SolicitarCalculo(nIdCalculo, nEntrada, nPropietario, ppValores, std::thread::id());
}

// Returns the index of the new entry, or -1. The parameters are collected under the lock, the
// object is built without it, and the lock is taken again to add the entry.
int CAdmFuentes::SolicitarCalculo(int nIdCalculo, int nEntrada, int nPropietario, SAFEARRAY** ppValores,
                                  std::thread::id hiloPropio) {
  // Smaller ids would give catalogue id 0, which is no item.
  if (nIdCalculo < 1000) return -1;
  const long idCatalogo = nIdCalculo / 1000;
  CParametros lista(1);
  std::vector<int> entradas;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    if (m_bCerrado) return -1;
    int n = 0;
    if (m_pCatalogo != nullptr) {
      CParametros datos(1);
      m_pCatalogo->GetParam(idCatalogo, &datos, PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER);
      n = static_cast<int>(datos.GetSize());
    }
    // There is one place for each data source parameter the catalogue lists, and at least one. An
    // item with three gives {nEntrada, -1, -1} before the parameters are read. A place left with
    // an index that cannot be found makes ResolverEntradas refuse the request.
    entradas.assign(static_cast<std::size_t>(n > 0 ? n : 1), -1);
    entradas[0] = nEntrada;
    ConstruirParametros(m_pCatalogo, nIdCalculo, ppValores, entradas, lista);
  }
  // The object is made, started and given its parameters without the lock: a user wrapper waits
  // for its worker thread, which may request entries of this manager itself.
  tagENTRADAS r;
  if (!ResolverEntradas(nIdCalculo, entradas, r)) return -1;
  int clase = CLASE_INDICADOR;
  // The unique_ptr destroys the object on each early return below, until the anchor takes it over.
  std::unique_ptr<CFuenteDatos> objeto(Fabricar(nIdCalculo, r, clase));
  if (!objeto) return -1;
  if (AplicarParametros(objeto.get(), &lista) != PARAMETROS_APLICADOS) return -1;
  objeto->SetTipoFuente(idCatalogo);
  objeto->SetOwner(this);
  if (m_pGrafico != nullptr) objeto->SetEspacioVirtual(m_pGrafico->GetEspacioVirtual());

  tagENTRADA_FUENTE e;
  e.Fuente = objeto.get();
  e.Clase = clase;
  e.IdCatalogo = static_cast<int>(idCatalogo);
  e.TipoCatalogo = static_cast<int>(idCatalogo);
  e.NumParametros = r.bItem ? r.item.NumeroParametros : 0;
  e.IdCalculo = nIdCalculo;
  e.Proveedor = entradas[0];
  e.Propietario = nPropietario;
  e.Referencias = 1;
  e.Linea = 0;
  auto ancla = std::make_shared<CAncla>();
  // The calculation reads its inputs through plain pointers. Holding their anchors in its own
  // anchor keeps them alive as long as the calculation is.
  ancla->entradas = std::move(r.anclas);
  ancla->hiloPropio = hiloPropio;
  CFuenteDatos* const nuevo = objeto.get();
  int indice;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    // The inputs must still be the sources the object was made on.
    for (std::size_t i = 0; i < entradas.size(); ++i) {
      tagFILA* f = Buscar(entradas[i]);
      // Anchors are compared and not just indices, because an index may have been given to another
      // source while the lock was free.
      if (m_bCerrado || f == nullptr || f->ancla != ancla->entradas[i]) return -1;
    }
    ancla->objeto = std::move(objeto);
    AddLink(nuevo, 0);
    indice = Asignar(e, ancla);
  }
  return indice;
}

int CAdmFuentes::CrearCalculoUsuario(int nDataName, long lPadre, long lPropietario, SAFEARRAY* pOpciones) {
  return SolicitarIndicador(nDataName, static_cast<int>(lPadre), static_cast<int>(lPropietario),
                            pOpciones != nullptr ? &pOpciones : nullptr);
}

int CAdmFuentes::ClonarObjeto(CFuenteDatos* pFuente) {
  return pFuente != nullptr ? ClonarFuente(pFuente->GetIDFuente()) : -1;
}

// A clone is a new request built from the settings of the original, not a copy of its memory. The
// entry is copied under the lock, and the anchor keeps the original alive until OnCloned has run.
// Returns the new index, or -1.
int CAdmFuentes::ClonarFuente(int nIndice) {
  std::shared_ptr<CAncla> ancla;
  tagENTRADA_FUENTE e;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    tagFILA* f = Buscar(nIndice);
    if (f == nullptr || !f->ancla || !f->ancla->objeto) return -1;
    ancla = f->ancla;
    e = f->entrada;
  }
  CFuenteDatos* objeto = ancla->objeto.get();
  int nuevo = -1;
  switch (e.Clase) {
    case CLASE_FUENTE_PRECIOS: {
      const tagSIMBOLO* s = objeto->GetSimbolo(0);
      if (s == nullptr) return -1;
      tagPEDIDO_PRECIOS p;
      p.mercado = orv::GetTextField(s->Mercado);
      p.codigo = orv::GetTextField(s->Codigo);
      p.vendor = orv::GetTextField(s->DataVendor);
      p.nCompresion = objeto->GetCompresion();
      p.nTipoCompresion = objeto->GetTipoCompresion();
      p.fechaInicial = objeto->GetFechaInicial();
      p.fechaFinal = objeto->GetFechaFinal();
      p.nPropietario = e.Propietario;
      // The server is chosen from the kind of source, so a daily original is cloned as daily
      // whatever the chart shows now.
      switch (objeto->GetTipoFuente()) {
        case FUENTE_DIARIA: p.nServidor = SERVIDOR_DIARIO; break;
        case FUENTE_INTRADIARIA: p.nServidor = SERVIDOR_INTRADIA; break;
        case FUENTE_TICKS: p.nServidor = SERVIDOR_TICKS; break;
        default: p.nServidor = SERVIDOR_AUTOMATICO; break;
      }
      p.bCompresionGrafico = TRUE;
      nuevo = SolicitarPrecios(p);
      break;
    }
    case CLASE_INDICADOR:
    case CLASE_SISTEMA:
    case CLASE_PAINTBAR: {
      // This method owns the array and destroys it below whether or not the request succeeded.
      SAFEARRAY* valores = CAdmCatalogo::GetSafeArrayFromParam(*objeto->GetParametros(), 0);
      // The copy is its asker's: no pass of the chart calculates it behind the asker's back.
      nuevo = SolicitarCalculo(e.IdCalculo, e.Proveedor, e.Propietario, &valores, std::this_thread::get_id());
      if (valores != nullptr) SafeArrayDestroy(valores);
      break;
    }
    default:
      return -1;
  }
  if (nuevo >= 0) {
    if (const std::shared_ptr<CAncla> copia = Anclar(nuevo)) objeto->OnCloned(copia->objeto.get());
  }
  return nuevo;
}

// The macro is not an entry of this manager: it is returned to the caller, who gives it back
// through BorrarMacroTabla. When its thread does not start, it goes back to the factory that made
// it.
CMacroTabla* CAdmFuentes::CrearMacroTabla(CString progId, CListaTick* pTabla) {
  CFabricaUsuario* fabrica = GetFabricaUsuario();
  if (fabrica == nullptr) return nullptr;
  CMacroTabla* macro = fabrica->CrearTablaVba(progId, m_pGrafico, pTabla);
  if (macro == nullptr) return nullptr;
  if (fabrica->IniciarThread(macro) == 0) {
    fabrica->BorrarMacroTabla(macro);
    return nullptr;
  }
  CParametros lista(1);
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    if (m_pCatalogo != nullptr) {
      if (const tagITEMCATALOGO* item = m_pCatalogo->GetItemFromProgId(progId))
        m_pCatalogo->GetParam(item->Id, &lista, PARAM_DES_ENTRADA, PARAM_TIPO_CUALQUIERA);
    }
  }
  // A program id that the catalogue does not know leaves the list empty, and the macro still
  // receives it. The call comes after the lock is released because the macro runs on a thread of
  // its own.
  fabrica->SetParametros(macro, &lista);
  return macro;
}

void CAdmFuentes::BorrarMacroTabla(CMacroTabla* pMacro) {
  if (pMacro == nullptr) return;
  if (CFabricaUsuario* fabrica = GetFabricaUsuario()) fabrica->BorrarMacroTabla(pMacro);
}
