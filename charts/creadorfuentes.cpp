#include "charts/creadorfuentes.h"

#include "base/fields.h"
#include "base/msgbox.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/registroclases.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/controlescala.h"
#include "charts/dlgcreador.h"
#include "charts/fabricausuario.h"
#include "charts/recursoscharts.h"
#include "externallink/svrdatos.h"
#include "profile/profile.h"
#include "symbols/simbolos.h"
#include "ui/docview/view.h"
#include "yrbcore/fallofuente.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

std::function<void()> g_PreparacionListas;

// The profile keys an intraday request reads.
constexpr const char* kSeccionGraficos = "Graficos";
constexpr const char* kLimitarDiasCargar = "LimitarDiasCargar";        // int, 1
constexpr const char* kNumeroDiasDiasCargar = "NumeroDiasDiasCargar";  // int, 30, at least 1
constexpr int kDiasCargarDefecto = 30;

// The days an intraday series loads, 0 for all of them.
int DiasIntradia() {
  const orv::Profile& perfil = orv::AppProfile();
  if (static_cast<int>(perfil.GetProfileInt(kSeccionGraficos, kLimitarDiasCargar, 1)) == 0) return 0;
  return std::max(1, static_cast<int>(perfil.GetProfileInt(kSeccionGraficos, kNumeroDiasDiasCargar, kDiasCargarDefecto)));
}

void Aviso(const char* formato, const CString& nombre) {
  CString texto;
  texto.Format(formato, static_cast<const char*>(nombre));
  AfxMessageBox(texto, MB_OK | MB_ICONEXCLAMATION);
}

// The colours the lines laid over a pane take in turn (COLORREF 0x00BBGGRR): red, blue, green,
// orange, magenta, teal, navy, purple, olive, dark grey. The catalog's lines start from the first.
constexpr COLORREF kPaleta[] = {0x0000FF, 0xFF0000, 0x008000, 0x0080FF, 0xFF00FF,
                                0x808000, 0x000080, 0x800080, 0x008080, 0x404040};
// The grey of the band lines (levels), which keep it.
constexpr COLORREF kColorBanda = 0x808080;

// The output-line descriptions of a source's parameter list.
std::vector<tagPARAMETRO*> DescripcionesLineas(CFuenteDatos* pFuente) {
  std::vector<tagPARAMETRO*> lineas;
  CParametros* p = pFuente != nullptr ? pFuente->GetParametros() : nullptr;
  for (INT_PTR i = 0; p != nullptr && i < p->GetSize(); ++i)
    if ((*p)[i].DesFormal == PARAM_DES_SALIDA && (*p)[i].Tipo == PARAM_TIPO_DATAIDENTIFIER) lineas.push_back(&(*p)[i]);
  return lineas;
}

// A calculation laid over a pane that shows others (a second average over the prices) takes for
// each of its lines the next colour of the palette that no line of the pane has, so that every
// line stays told apart; band lines keep their grey.
void ColoresNuevos(CVentanaGrafico* pVentana, CFuenteDatos* pFuente) {
  std::vector<COLORREF> usados;
  for (CObjetoGrafico* o : pVentana->GetObjetos()) {
    if (o->GetFuente() == nullptr) continue;
    usados.push_back(o->GetColor());
    for (tagPARAMETRO* d : DescripcionesLineas(o->GetFuente())) usados.push_back(d->Color);
  }
  auto usado = [&](COLORREF c) { return std::find(usados.begin(), usados.end(), c) != usados.end(); };
  for (tagPARAMETRO* d : DescripcionesLineas(pFuente)) {
    if (d->Color == kColorBanda || !usado(d->Color)) {
      usados.push_back(d->Color);
      continue;
    }
    const COLORREF* libre = std::find_if(std::begin(kPaleta), std::end(kPaleta), [&](COLORREF c) { return !usado(c); });
    if (libre == std::end(kPaleta)) break;  // ten lines over one pane: the rest keep the catalog's
    d->Color = *libre;
    usados.push_back(*libre);
  }
}

// The role an entry's object is drawn in, by its kind of calculation.
int RolDeClase(int nClase) {
  switch (nClase) {
    case 3: return ROL_SISTEMA;
    case 4: return ROL_PAINT_BAR;
    default: return ROL_INDICADOR;
  }
}

}  // namespace

BOOL ItemEnLista(const tagITEMCATALOGO& item, LISTA_CATALOGO lista) {
  switch (lista) {
    case LISTA_INDICADORES: return item.Tipo == ITEM_TIPO_INDICADOR ? TRUE : FALSE;
    case LISTA_ESTUDIOS:
      return item.Window == 0 && (item.Tipo == ITEM_TIPO_INDICADOR || item.Tipo == ITEM_TIPO_PAINTBAR) ? TRUE : FALSE;
    case LISTA_SISTEMAS: return item.Tipo == ITEM_TIPO_SISTEMA ? TRUE : FALSE;
  }
  return FALSE;
}

CCreadorFuentes::CCreadorFuentes(CAdministradorGrafico* pMotor) : m_pMotor(pMotor) {}

CCreadorFuentes::~CCreadorFuentes() = default;

COleDateTime CCreadorFuentes::PrimeraFechaIntradia(const COleDateTime& hoy) {
  const int dias = DiasIntradia();
  if (dias <= 0) return COleDateTime();
  COleDateTime dia;
  dia.SetDate(hoy.GetYear(), hoy.GetMonth(), hoy.GetDay());
  return dia - COleDateTimeSpan(dias - 1, 0, 0, 0);
}

std::vector<tagDESTINO_CALCULO> CCreadorFuentes::Destinos(BOOL bSoloSeries) {
  std::vector<tagDESTINO_CALCULO> destinos;
  CAdmFuentesAbstract* adm = m_pMotor != nullptr ? m_pMotor->GetAdmFuentes() : nullptr;
  if (adm == nullptr) return destinos;
  for (int n = 0; CFuenteDatos* serie = m_pMotor->GetSerie(n); ++n) {
    const auto* svr = dynamic_cast<CSvrDatos*>(serie);
    const BOOL amplitud = svr != nullptr && svr->GetLectura().nForma == BARRAS_AMPLITUD ? TRUE : FALSE;
    destinos.push_back({serie->GetIDFuente(), 0, serie->GetNombreFuente(), amplitud, TRUE});
  }
  if (bSoloSeries) return destinos;
  // The calculations the chart shows, line by line.
  for (int i = 0; i < adm->GetNumFuentes(); ++i) {
    tagENTRADA_FUENTE* e = adm->GetEntradaEnPosicion(i);
    if (e == nullptr || !e->EnUso || e->Fuente == nullptr || e->IdCalculo <= 0) continue;
    st_ObjetoFuente objeto;
    if (!m_pMotor->BuscarObjetoFuente(e->Indice, &objeto)) continue;
    const CString nombre = m_pMotor->GetNombreFuente(e->Fuente);
    const int lineas = std::max(1, e->Fuente->GetTotalLineas());
    for (int l = 0; l < lineas; ++l) {
      CString texto = nombre;
      if (lineas > 1) texto.Format("%s (línea %d)", static_cast<const char*>(nombre), l + 1);
      destinos.push_back({e->Indice, l, texto});
    }
  }
  return destinos;
}

void CCreadorFuentes::SetPreparacionListas(std::function<void()> preparar) { g_PreparacionListas = std::move(preparar); }

int CCreadorFuentes::InsertarDeLista(UINT nIdDialogo, LISTA_CATALOGO lista) {
  if (m_pMotor == nullptr) return 0;
  if (g_PreparacionListas) {
    // A copy: what it runs may set another one.
    const std::function<void()> preparar = g_PreparacionListas;
    preparar();
  }
  CDlgInsertarCalculo dlg(nIdDialogo, m_pMotor->GetAdmCatalogo(), lista, Destinos(lista != LISTA_INDICADORES),
                          m_pMotor->GetView());
  dlg.SetPedirSerie([this](CWnd* pPadre, const CString& titulo, tagSERIE_ENTRADA& serie) {
    return PedirSerie(pPadre, titulo, serie);
  });
  if (dlg.DoModal() != IDOK) return -1;
  return InsertarCalculo(dlg.GetEleccion());
}

int CCreadorFuentes::InsertarIndicador() { return InsertarDeLista(IDD_CRE_INDICADOR, LISTA_INDICADORES); }

int CCreadorFuentes::InsertarEstudio() { return InsertarDeLista(IDD_CRE_ESTUDIO, LISTA_ESTUDIOS); }

int CCreadorFuentes::InsertarSistema() { return InsertarDeLista(IDD_CRE_SISTEMA, LISTA_SISTEMAS); }

BOOL CCreadorFuentes::PedirSerie(CWnd* pPadre, const CString& titulo, tagSERIE_ENTRADA& serie) {
  if (m_pMotor == nullptr || m_pMotor->GetNumDatasGraficos() <= 0) return FALSE;
  // A series of the chart's one time axis: its compression, shown and kept.
  const int compresion = m_pMotor->GetCompresionEV(), tipoCompresion = m_pMotor->GetTipoCompresionEV();
  const int tipo = tipoCompresion == COMPRESION_MINUTOS || tipoCompresion == COMPRESION_TICKS ? 1 : 2;
  CDlgInsertarSerie dlg(m_pMotor->GetAdmSimbolos().get(), tipo, tipo == 1 ? DiasIntradia() : 0, TRUE, compresion,
                        tipoCompresion, pPadre);
  dlg.SetTitulo(titulo);
  if (dlg.DoModal() != IDOK) return FALSE;
  serie.serie = dlg.GetEleccion();
  serie.nTipo = tipo;
  serie.nombre = dlg.GetNombreSimbolo();
  return TRUE;
}

int CCreadorFuentes::InsertarSerie(int nTipo, int nVentana) {
  if (m_pMotor == nullptr) return 0;
  const int tipo = nTipo == 1 ? 1 : 2;
  // One time axis: a chart that shows series already fixes the compression.
  const BOOL fija = m_pMotor->GetNumDatasGraficos() > 0 ? TRUE : FALSE;
  const int compresion = fija ? m_pMotor->GetCompresionEV() : 1;
  const int tipoCompresion = fija ? m_pMotor->GetTipoCompresionEV() : (tipo == 1 ? COMPRESION_MINUTOS : COMPRESION_DIAS);
  CDlgInsertarSerie dlg(m_pMotor->GetAdmSimbolos().get(), tipo, tipo == 1 ? DiasIntradia() : 0, fija, compresion,
                        tipoCompresion, m_pMotor->GetView());
  if (dlg.DoModal() != IDOK) return -1;
  return CargarSerie(dlg.GetEleccion(), tipo, nVentana);
}

int CCreadorFuentes::CargarSerie(const tagELECCION_SERIE& eleccion, int nTipo, int nVentana) {
  if (PonerSerie(eleccion, nTipo, nVentana) == nullptr) {
    Aviso("No se pudo cargar la serie de «%s».", eleccion.codigo);
    return 0;
  }
  m_pMotor->MostrarUltimas();
  m_pMotor->SetModificado(1);
  m_pMotor->ActualizarGrafico();
  return 1;
}

CObjetoGrafico* CCreadorFuentes::PonerSerie(const tagELECCION_SERIE& eleccion, int nTipo, int nVentana) {
  CAdmFuentesAbstract* adm = m_pMotor != nullptr ? m_pMotor->GetAdmFuentes() : nullptr;
  if (adm == nullptr) return nullptr;
  VARIANT codigo;
  VariantInit(&codigo);
  codigo.vt = VT_BSTR;
  codigo.bstrVal = orv::BstrFromUtf8(eleccion.codigo.View());
  const COleDateTime desde = nTipo == 1 ? PrimeraFechaIntradia(COleDateTime::GetCurrentTime()) : COleDateTime();
  const int indice = adm->SolicitarFuenteClave(codigo, eleccion.nCompresion, eleccion.nTipoCompresion, desde,
                                               COleDateTime(), -1, nTipo == 1 ? SERVIDOR_INTRADIA : SERVIDOR_DIARIO,
                                               m_pMotor->GetNumDatasGraficos() > 0 ? TRUE : FALSE);
  VariantClear(&codigo);
  CFuenteDatos* fuente = indice >= 0 ? adm->GetFuente(indice) : nullptr;
  // A series without bars (no price file, nothing in the days asked for) shows nothing.
  CObjetoGrafico* objeto = nullptr;
  if (fuente != nullptr && fuente->GetTotalDatos(0) > 0) {
    if (nVentana >= m_pMotor->GetNumeroVentanas()) nVentana = -1;
    // A chart laid over another goes over the prices: over the pane of the chart's first series
    // when the pane asked for shows none (an indicator's, the volume's).
    if (nVentana >= 0 && !MuestraSerie(nVentana)) {
      st_ObjetoFuente primera;
      CFuenteDatos* serie = m_pMotor->GetSerie(0);
      if (serie != nullptr && m_pMotor->BuscarObjetoFuente(serie->GetIDFuente(), &primera) && primera.pObjeto != nullptr)
        nVentana = m_pMotor->GetIndiceVentana(m_pMotor->VentanaDeObjeto(primera.pObjeto));
    }
    objeto = m_pMotor->InsertarSerie(fuente, nVentana, 2);
  }
  if (objeto == nullptr && indice >= 0) adm->LiberarFuente(indice);
  return objeto;
}

BOOL CCreadorFuentes::MuestraSerie(int nVentana) {
  CVentanaGrafico* v = m_pMotor != nullptr ? m_pMotor->GetVentana(nVentana) : nullptr;
  if (v == nullptr) return FALSE;
  for (CObjetoGrafico* o : v->GetObjetos())
    for (int n = 0; CFuenteDatos* serie = m_pMotor->GetSerie(n); ++n)
      if (o->GetFuente() == serie) return TRUE;
  return FALSE;
}

int CCreadorFuentes::QuitarFallidos(int nIdCatalogo, int nEntrada) {
  CAdmFuentesAbstract* adm = m_pMotor != nullptr ? m_pMotor->GetAdmFuentes() : nullptr;
  if (adm == nullptr) return 0;
  std::vector<int> fallidos;
  for (int i = 0; i < adm->GetNumFuentes(); ++i) {
    tagENTRADA_FUENTE e;
    if (!adm->CopiarEntrada(i, e) || e.IdCatalogo != nIdCatalogo || e.Proveedor != nEntrada || e.Fuente == nullptr)
      continue;
    if (!orv::FalloFuente(e.Fuente).IsEmpty()) fallidos.push_back(e.Indice);
  }
  // Its objects go (and the pane they leave empty), then its source and what hangs from it.
  for (int indice : fallidos) {
    st_ObjetoFuente objeto;
    while (m_pMotor->BuscarObjetoFuente(indice, &objeto) && objeto.pObjeto != nullptr) {
      if (m_pMotor->BorrarObjetoUsuario(objeto.pObjeto) == 0) break;
      objeto = st_ObjetoFuente();
    }
    adm->LiberarFuente(indice);
  }
  return static_cast<int>(fallidos.size());
}

int CCreadorFuentes::InsertarCalculo(const tagELECCION_CALCULO& eleccion) {
  CAdmFuentesAbstract* adm = m_pMotor != nullptr ? m_pMotor->GetAdmFuentes() : nullptr;
  CAdmCatalogo* catalogo = m_pMotor != nullptr ? m_pMotor->GetAdmCatalogo() : nullptr;
  const tagITEMCATALOGO* item = catalogo != nullptr ? catalogo->GetItemFromId(eleccion.lIdCatalogo) : nullptr;
  const CString nombre = item != nullptr ? NombreItemVisible(*item) : CString();
  if (adm == nullptr || item == nullptr || eleccion.lIdCatalogo <= 0 || eleccion.lIdCatalogo > INT_MAX / 1000 - 1 ||
      eleccion.destino.nLinea < 0 || eleccion.destino.nLinea > 999) {
    Aviso("No se pudo calcular «%s».", nombre);
    return 0;
  }
  const int ventanaItem = item->Window, escalaItem = item->Escala;
  const double cotaSuperior = item->CotaEscalaSuperior, cotaInferior = item->CotaEscalaInferior;

  // The symbols chosen for further source inputs: their series go over the pane of the
  // calculation's source, and their entries are those inputs. They go again when the calculation
  // cannot be inserted.
  std::vector<CCatVariant> elegidos = eleccion.valores;
  std::vector<CObjetoGrafico*> puestas;
  auto quitarPuestas = [&] {
    for (CObjetoGrafico* o : puestas) m_pMotor->BorrarObjetoUsuario(o);
  };
  if (!eleccion.series.empty()) {
    st_ObjetoFuente base;
    int ventanaBase = 0;
    if (m_pMotor->BuscarObjetoFuente(eleccion.destino.nEntrada, &base) && base.pObjeto != nullptr)
      ventanaBase = std::max(0, m_pMotor->GetIndiceVentana(m_pMotor->VentanaDeObjeto(base.pObjeto)));
    for (const tagSERIE_ENTRADA& s : eleccion.series) {
      CObjetoGrafico* o = s.nValor < elegidos.size() ? PonerSerie(s.serie, s.nTipo, ventanaBase) : nullptr;
      if (o == nullptr) {
        quitarPuestas();
        Aviso("No se pudo cargar la serie de «%s».", s.serie.codigo);
        return 0;
      }
      puestas.push_back(o);
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_I4;
      v.lVal = o->GetFuente()->GetIDFuente();
      elegidos[s.nValor] = v;
    }
  }

  // The values travel as the manager's value array (lower bound 1).
  SAFEARRAY* valores = nullptr;
  if (!elegidos.empty()) {
    valores = SafeArrayCreateVector(VT_VARIANT, 1, static_cast<ULONG>(elegidos.size()));
    for (LONG k = 0; valores != nullptr && k < static_cast<LONG>(elegidos.size()); ++k) {
      LONG posicion = k + 1;
      VARIANT v = elegidos[static_cast<std::size_t>(k)];
      SafeArrayPutElement(valores, &posicion, &v);
    }
  }
  const int entrada = eleccion.destino.nEntrada;
  // The same item failed here before: inserting it again is asking it to run again, so the
  // failed copy gives way to the new one instead of staying beside it.
  QuitarFallidos(static_cast<int>(eleccion.lIdCatalogo), entrada);
  int indice = -1;
  {
    const CPeticionUsuario peticion;
    indice = adm->SolicitarIndicador(static_cast<int>(eleccion.lIdCatalogo) * 1000 + eleccion.destino.nLinea, entrada,
                                     entrada, valores != nullptr ? &valores : nullptr);
  }
  if (valores != nullptr) SafeArrayDestroy(valores);
  CFuenteDatos* fuente = indice >= 0 ? adm->GetFuente(indice) : nullptr;
  tagENTRADA_FUENTE* e = indice >= 0 ? adm->GetEntrada(indice) : nullptr;
  st_ObjetoFuente padre;
  m_pMotor->BuscarObjetoFuente(entrada, &padre);

  CObjetoGrafico* objeto = nullptr;
  if (fuente != nullptr && e != nullptr && padre.pObjeto != nullptr) {
    CFuenteDatos* base = adm->GetFuente(entrada);
    adm->CalcularFuente(indice, 0, std::max(0L, static_cast<long>(base != nullptr ? base->GetTotalDatos(0) : 0) - 1),
                        YRB_MODO_TOTAL);
    // Its pane: a new one under the others, or the pane of its source over the prices.
    CVentanaGrafico* ventana = nullptr;
    if (ventanaItem == 0) ventana = m_pMotor->VentanaDeObjeto(padre.pObjeto);
    const BOOL nueva = ventana == nullptr;
    if (nueva) ventana = m_pMotor->GetVentana(m_pMotor->CrearVentana(-1, 0.5));
    int tipo = CRegistroObjetos::Instancia().GetTipoRol(RolDeClase(e->Clase));
    if (tipo < 0) tipo = CRegistroObjetos::Instancia().GetTipoRol(ROL_INDICADOR);
    if (ventana != nullptr && tipo >= 0) {
      CControlEscala* propia = nullptr;
      CControlEscalaAbstract* escala = nullptr;
      const BOOL dePadre = !nueva && escalaItem != 0;
      if (nueva)
        escala = propia = ventana->GetEscala();
      else if (dePadre)
        escala = padre.pObjeto->GetControlEscala();
      else
        escala = propia = ventana->NuevaEscala();
      CRect rc = ventana->GetRectDibujo();
      if (!nueva) ColoresNuevos(ventana, fuente);
      objeto = CRegistroObjetos::Instancia().Crear(tipo, &rc, ventana, m_pMotor, fuente, padre.pObjeto, escala, 0);
      if (objeto != nullptr) {
        objeto->SetDibujando(FALSE);
        objeto->SetUsarEscalaObjetoPadre(dePadre);
        if (propia != nullptr && cotaSuperior > cotaInferior) {
          propia->SetManual(cotaInferior, cotaSuperior);
          propia->SetAutomatica(FALSE);
        }
        m_pMotor->InsertarObjeto(objeto, m_pMotor->GetIndiceVentana(ventana));
        objeto->InitInstance();
      } else if (nueva) {
        m_pMotor->CerrarVentana(m_pMotor->GetIndiceVentana(ventana));
      }
    } else if (nueva && ventana != nullptr) {
      m_pMotor->CerrarVentana(m_pMotor->GetIndiceVentana(ventana));
    }
  }
  if (objeto == nullptr) {
    if (indice >= 0) adm->LiberarFuente(indice);
    quitarPuestas();
    Aviso("No se pudo calcular «%s».", nombre);
    return 0;
  }
  m_pMotor->SetModificado(1);
  m_pMotor->ActualizarGrafico();
  return 1;
}
