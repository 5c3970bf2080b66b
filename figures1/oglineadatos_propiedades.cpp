// The property pages of a data series and what accepting them changes.
//
// Pages, in order: "Generales" (name; the new-tick sound of a price series), "Color" (the candle
// outline, the single colour, the bullish/bearish switch, the two day sets), "Estilo" (the
// representation with its point-and-figure, line-break and box settings, the histogram's base level
// and fill, pen style and width), "Escala" when the object has a scale of its own (the choice
// between it and the source's, then the scale's own rows), "Compresión" (type, units, first and
// last date) and "Parámetros" (one row per parameter the user may edit).
//
// Every row shown is read back when the pages are accepted; a parameter value outside the
// parameter's limits is refused and the parameter keeps its value.
#include "figures1/oglineadatos.h"

#include "base/datetime.h"
#include "base/strtable.h"
#include "base/variant.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/ventanagraficoabstract.h"
#include "chartengine/admfuentesabstract.h"
#include "figures1/recursosfigures1.h"
#include "propertyeditor/editorpropiedades.h"
#include "utilkit/appdir.h"
#include "utilkit/timelong.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/representacion.h"
#include "yrbcore/limitesparametro.h"
#include "yrbcore/parametros.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

enum : UINT {
  IDS_PROPIEDADES_OBJETO = 17500,
  IDS_NOMBRE = 17501,
  IDS_COLOR_PARES = 17502,
  IDS_COLOR_IMPARES = 17503,
  IDS_TIPO_REPRESENTACION = 17504,
  IDS_ESTILO = 17505,
  IDS_GROSOR = 17506,
  IDS_GENERALES = 17507,
  IDS_PARAMETROS = 17508,
  IDS_COLOR = 17509,
  IDS_TIPO_COMPRESION = 17516,
  IDS_FECHA_INICIAL = 17517,
  IDS_FECHA_FINAL = 17518,
  IDS_COMPRESION = 17519,
  IDS_ESCALA = 17536,
  IDS_ESCALA_PROPIA = 17537,
  IDS_ESCALA_FUENTE = 17538,
  IDS_DIBUJAR_UN_COLOR = 17561,
  IDS_COLOR_UNICO = 17562,
  IDS_SONIDO_TICKS = 17567,
  IDS_SONIDO_ACTIVAR = 17568,
  IDS_SONIDO_FILTRO = 17569,
  IDS_COLOR_ALCISTAS = 17574,
  IDS_COLOR_BAJISTAS = 17575,
  IDS_VELAS_ALCISTAS_BAJISTAS = 17576,
  IDS_VELAS_ACTIVAR = 17577
};

const orv::StringTableRegistration kTextos(orv::figures1::kBibliotecaRecursos, {
    {IDS_PROPIEDADES_OBJETO, "Propiedades del Objeto %s"},
    {IDS_NOMBRE, "Nombre"},
    {IDS_COLOR_PARES, "Color día Pares"},
    {IDS_COLOR_IMPARES, "Color día Impares"},
    {IDS_TIPO_REPRESENTACION, "Tipo de Representación"},
    {IDS_ESTILO, "Estilo"},
    {IDS_GROSOR, "Grosor"},
    {IDS_GENERALES, "Generales"},
    {IDS_PARAMETROS, "Parámetros"},
    {IDS_COLOR, "Color"},
    {IDS_TIPO_COMPRESION, "Tipo de compresión"},
    {IDS_FECHA_INICIAL, "Fecha Inicial"},
    {IDS_FECHA_FINAL, "Fecha Final"},
    {IDS_COMPRESION, "Compresión"},
    {IDS_ESCALA, "Escala"},
    {IDS_ESCALA_PROPIA, "Propia"},
    {IDS_ESCALA_FUENTE, "De la Fuente"},
    {IDS_DIBUJAR_UN_COLOR, "Dibujar con un color"},
    {IDS_COLOR_UNICO, "Color Único"},
    {IDS_SONIDO_TICKS, "Sonido Nuevos Ticks"},
    {IDS_SONIDO_ACTIVAR, "Activar"},
    {IDS_SONIDO_FILTRO, "Archivos de sonido (*.wav)|*.wav|"},
    {IDS_COLOR_ALCISTAS, "Color velas alcistas/Color día Pares"},
    {IDS_COLOR_BAJISTAS, "Color velas bajistas/Color día Impares"},
    {IDS_VELAS_ALCISTAS_BAJISTAS, "Velas Alcistas-Bajistas"},
    {IDS_VELAS_ACTIVAR, "Activar"},
});

using orv::figures1::Texto;

// Representation codes with settings of their own (the special ones are the platform's).
enum : int { REP_VELAS = 2 };

// The special-representation parameters of a source and what each shows while it is not set.
enum : int {
  REP_CAJA = 0,
  REP_CAJA_PORCENTUAL = 1,
  REP_INVERSION = 2,
  REP_PRECIO_PF = 3,
  REP_LINEAS = 4,
  REP_PRECIO_LINEAS = 5,
  REP_CAJA2 = 6,
  REP_CAJA2_PORCENTUAL = 7,
  REP_PRECIO_CAJA2 = 8
};
constexpr int kInversionPredeterminada = 3;
constexpr int kPrecioMaxMin = 10;
constexpr int kLineasPredeterminadas = 3;
// The default box is the source's range over this many boxes.
constexpr double kCajasPorRango = 25.0;


// The prices a column or block follows, as the lists of the representation row name them.
void LlenarPrecios(st_ListaElementos& lista, bool conMaxMin) {
  lista.Add(CAMPO_APERTURA, "Apertura");
  lista.Add(CAMPO_MAXIMO, "Máxima");
  lista.Add(CAMPO_MINIMO, "Mínima");
  lista.Add(CAMPO_CIERRE, "Cierre");
  if (conMaxMin) lista.Add(kPrecioMaxMin, "Max/Min");
}

// The highest and lowest quotation of a source; false when it has none.
bool ExtremosCotizacion(CFuenteDatos* pFuente, double& dMaximo, double& dMinimo) {
  dMaximo = pFuente->GetCotizacionMaxima();
  dMinimo = pFuente->GetCotizacionMinima();
  return EsValor(dMaximo) && EsValor(dMinimo) && dMaximo >= dMinimo;
}

// A value of a variant as text.
CString TextoDe(const VARIANT& v) {
  VARIANT t;
  VariantInit(&t);
  CString texto;
  if (SUCCEEDED(VariantChangeType(&t, &v, 0, VT_BSTR))) texto = orv::Utf8FromBstr(t.bstrVal).c_str();
  VariantClear(&t);
  return texto;
}

int Entero(double valor) {
  if (!std::isfinite(valor)) return 0;
  return static_cast<int>(std::clamp(valor, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A new row with its label, page and kind.
st_Atributo NuevaFila(const CString& etiqueta, int nPagina, int nTipo) {
  st_Atributo a;
  a.strEtiqueta = etiqueta;
  a.nPagina = nPagina;
  a.nTipo = nTipo;
  return a;
}

bool EsFila(const CArrayAtributos* pAtributos, int nFila) {
  return pAtributos != nullptr && nFila >= 0 && nFila < pAtributos->GetSize();
}

// The date part of a date and time, at midnight.
COleDateTime SoloFecha(const COleDateTime& f) {
  if (f.GetStatus() != COleDateTime::valid) return f;
  return COleDateTime(f.GetYear(), f.GetMonth(), f.GetDay(), 0, 0, 0);
}

// The date of an edited row with the time of day of the date it replaces; the old date when the
// row holds no valid date.
COleDateTime FechaConHora(const COleDateTime& fecha, const COleDateTime& anterior) {
  if (fecha.GetStatus() != COleDateTime::valid) return anterior;
  const COleDateTime nueva = CTimeLong::GetOleDateTime(CTimeLong::GetDateLong(fecha), CTimeLong::GetTimeLong(anterior));
  return nueva.GetStatus() == COleDateTime::valid ? nueva : anterior;
}

bool MismaFecha(const COleDateTime& a, const COleDateTime& b) {
  return a.GetStatus() == b.GetStatus() && (a.GetStatus() != COleDateTime::valid || a == b);
}

}  // namespace

// ---- the pages ----------------------------------------------------------------------------------------

int COGLineaDatos::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (m_pEditor == nullptr) return 0;
  if (!bMostrar && !bReconstruir) return 1;
  // Shown again without a rebuild: the editor already holds this object's pages.
  const bool vigentes = !bReconstruir && m_pEditor->GetObjectParent() == this && m_pEditor->GetNumeroPaginas() > 0;
  if (!vigentes) {
    m_pEditor->RemoveAll();
    m_aAtributos.RemoveAll();
    m_arrParamAtributo.RemoveAll();
    m_nAtrNombre = m_nAtrSonido = -1;
    m_nAtrColorPar = m_nAtrColorImpar = m_nAtrColorUnicoSi = m_nAtrBordeVela = m_nAtrColorUnico = m_nAtrVelasAlcBaj = -1;
    m_nAtrEscala = m_nAtrRepresentacion = m_nAtrEstilo = m_nAtrGrosor = -1;
    m_nAtrTipoCompresion = m_nAtrFechaInicial = m_nAtrFechaFinal = -1;

    CString titulo;
    titulo.Format(Texto(IDS_PROPIEDADES_OBJETO).GetString(), GetNombre().GetString());
    m_pEditor->SetCaption(titulo);
    m_pEditor->SetObjectParent(this);

    st_Atributo nombre = NuevaFila(Texto(IDS_NOMBRE), 0, ATRIB_TEXTO);
    nombre.strTexto = GetNombre();
    m_nAtrNombre = m_aAtributos.Add(nombre);
    if (GetTipoObject() == 1) {
      st_Atributo sonido = NuevaFila(Texto(IDS_SONIDO_TICKS), 0, ATRIB_SONIDO);
      sonido.sonido.activo.nValor = m_bSonidoTicks ? 1 : 0;
      sonido.sonido.activo.strTexto = m_strFicheroSonido;
      sonido.sonido.nValor = static_cast<int>(m_nValorSonido);
      sonido.strTexto2 = Texto(IDS_SONIDO_FILTRO);
      sonido.strTexto3 = Texto(IDS_SONIDO_ACTIVAR);
      m_nAtrSonido = m_aAtributos.Add(sonido);
    }
    GetPropColor(&m_aAtributos, 1);
    GetPropEstilo(&m_aAtributos, 2);
    m_pEditor->SetArrayAtributos(&m_aAtributos);
    m_pEditor->NewPage(Texto(IDS_GENERALES), 0);
    m_pEditor->NewPage(Texto(IDS_COLOR), 0);
    m_pEditor->NewPage(Texto(IDS_ESTILO), 0);

    // The scale: the choice between the object's own and its source's, on the page of the own
    // scale's rows.
    m_nPaginaSiguiente = 3;
    if (CControlEscalaAbstract* propia = GetControlEscalaPropia()) {
      const int primera = m_nPaginaSiguiente;
      if (m_bPaginaEscala && m_pVentana != nullptr && m_pVentana->OcultarEleccionEscala() == 0) {
        st_Atributo escala = NuevaFila(Texto(IDS_ESCALA), primera, ATRIB_OPCIONES);
        escala.opciones.Add(0, Texto(IDS_ESCALA_PROPIA));
        escala.opciones.Add(1, Texto(IDS_ESCALA_FUENTE));
        escala.opciones.nSeleccion = GetUsarEscalaObjetoPadre() ? 1 : 0;
        m_nAtrEscala = m_aAtributos.Add(escala);
      }
      propia->InsertaPropiedades(&m_aAtributos, &m_nPaginaSiguiente);
      if (m_nPaginaSiguiente <= primera) m_nPaginaSiguiente = primera + 1;
      for (int p = primera; p < m_nPaginaSiguiente; ++p) m_pEditor->NewPage(Texto(IDS_ESCALA), 0);
    }
    const bool compresion = m_bPaginaCompresion && m_pFuente != nullptr;
    if (compresion) {
      GetPropCompresion(&m_aAtributos, m_nPaginaSiguiente);
      ++m_nPaginaSiguiente;
    }
    CParametros* parametros = m_pFuente != nullptr ? m_pFuente->GetParametros() : nullptr;
    const bool conParametros = parametros != nullptr && !parametros->IsEmpty() && MostrarParametros(parametros);

    m_pEditor->SetArrayAtributos(&m_aAtributos);
    if (compresion) m_pEditor->NewPage(Texto(IDS_COMPRESION), 0);
    if (conParametros) m_pEditor->NewPage(Texto(IDS_PARAMETROS), 1);
    m_pEditor->SetPaginaActiva(0);
  }
  if (bMostrar && m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
  return 1;
}

void COGLineaDatos::GetPropColor(CArrayAtributos* pAtributos, int nPagina) {
  if (pAtributos == nullptr) return;
  const bool velas = GetTipoRepresentacion() == REP_VELAS;
  auto fila = [&](UINT etiqueta, int tipo) { return NuevaFila(Texto(etiqueta), nPagina, tipo); };
  m_nAtrBordeVela = m_nAtrVelasAlcBaj = -1;
  if (velas) {
    st_Atributo borde = NuevaFila("Color Borde", nPagina, ATRIB_COLOR);
    borde.crColor = m_crBordeVela;
    m_nAtrBordeVela = pAtributos->Add(borde);
  }
  st_Atributo unicoSi = fila(IDS_DIBUJAR_UN_COLOR, ATRIB_CHECK);
  unicoSi.check.nValor = m_bColorUnico ? 1 : 0;
  m_nAtrColorUnicoSi = pAtributos->Add(unicoSi);
  st_Atributo unico = fila(IDS_COLOR_UNICO, ATRIB_COLOR);
  unico.crColor = m_crColorUnico;
  m_nAtrColorUnico = pAtributos->Add(unico);
  if (velas) {
    st_Atributo modo = fila(IDS_VELAS_ALCISTAS_BAJISTAS, ATRIB_CHECK);
    modo.check = {m_bVelasColorDia ? 0 : 1, Texto(IDS_VELAS_ACTIVAR)};
    m_nAtrVelasAlcBaj = pAtributos->Add(modo);
  }
  // A day set: bar (or candle body), open and close colours.
  auto conjunto = [&](UINT etiqueta, COLORREF crBarra, COLORREF crApertura, COLORREF crCierre) {
    st_Atributo a = fila(etiqueta, ATRIB_COLORES_BARRA);
    a.strTexto = a.strEtiqueta;
    a.coloresBarra[0].nValor = static_cast<int>(crBarra);
    a.coloresBarra[1].nValor = static_cast<int>(crApertura);
    a.coloresBarra[2].nValor = static_cast<int>(crCierre);
    return pAtributos->Add(a);
  };
  m_nAtrColorPar = conjunto(velas ? IDS_COLOR_ALCISTAS : IDS_COLOR_PARES, velas ? m_crVelaAlcista : m_crBarraPar,
                            m_crAperturaPar, m_crCierrePar);
  m_nAtrColorImpar = conjunto(velas ? IDS_COLOR_BAJISTAS : IDS_COLOR_IMPARES, velas ? m_crVelaBajista : m_crBarraImpar,
                              m_crAperturaImpar, m_crCierreImpar);
}

void COGLineaDatos::SetPropColor(CArrayAtributos* pAtributos) {
  if (pAtributos == nullptr) return;
  auto color = [](int c) { return static_cast<COLORREF>(c) & 0xFFFFFF; };
  if (EsFila(pAtributos, m_nAtrColorUnicoSi)) m_bColorUnico = pAtributos->GetAt(m_nAtrColorUnicoSi).check.nValor ? 1 : 0;
  if (EsFila(pAtributos, m_nAtrColorUnico)) m_crColorUnico = pAtributos->GetAt(m_nAtrColorUnico).crColor & 0xFFFFFF;
  if (EsFila(pAtributos, m_nAtrBordeVela)) m_crBordeVela = pAtributos->GetAt(m_nAtrBordeVela).crColor & 0xFFFFFF;
  if (EsFila(pAtributos, m_nAtrVelasAlcBaj)) m_bVelasColorDia = pAtributos->GetAt(m_nAtrVelasAlcBaj).check.nValor ? 0 : 1;
  // The first colour of each set is also the body of the candles of that side, whatever the
  // representation, so that a bar series turned into candles keeps its colours.
  auto conjunto = [&](int nFila, COLORREF& crBarra, COLORREF& crApertura, COLORREF& crCierre, COLORREF& crVela) {
    if (!EsFila(pAtributos, nFila)) return;
    const st_Atributo a = pAtributos->GetAt(nFila);
    crBarra = color(a.coloresBarra[0].nValor);
    crApertura = color(a.coloresBarra[1].nValor);
    crCierre = color(a.coloresBarra[2].nValor);
    crVela = crBarra;
  };
  conjunto(m_nAtrColorPar, m_crBarraPar, m_crAperturaPar, m_crCierrePar, m_crVelaAlcista);
  conjunto(m_nAtrColorImpar, m_crBarraImpar, m_crAperturaImpar, m_crCierreImpar, m_crVelaBajista);
  CObjetoGrafico::SetColor(m_bColorUnico ? m_crColorUnico : m_crBarraPar);
}

void COGLineaDatos::GetPropEstilo(CArrayAtributos* pAtributos, int nPagina) {
  if (pAtributos == nullptr) return;
  CFuenteDatos* f = m_pFuente;
  auto parametro = [f](int i) { return f != nullptr ? f->GetParamRepSpecial(i) : YRB_SIN_VALOR; };
  // The box shown while none is set: the source's range over 25 boxes.
  double cajaPredeterminada = 0.0;
  double maximo = 0.0, minimo = 0.0;
  if (f != nullptr && ExtremosCotizacion(f, maximo, minimo)) cajaPredeterminada = (maximo - minimo) / kCajasPorRango;
  const int decimales = GetDecimales();
  auto caja = [&](st_IntTexto& porcentual, st_DescNumero& numero, int nAbsoluta, int nPorcentual) {
    porcentual.strTexto = "Porcentual";
    porcentual.nValor = EsValor(parametro(nPorcentual)) ? 1 : 0;
    numero.dValor = porcentual.nValor ? parametro(nPorcentual)
                                      : (EsValor(parametro(nAbsoluta)) ? parametro(nAbsoluta) : cajaPredeterminada);
    numero.nDecimales = std::max(decimales, 3);
  };
  auto entero = [&](int i, int predeterminado) {
    return EsValor(parametro(i)) ? Entero(parametro(i)) : predeterminado;
  };

  st_Atributo rep = NuevaFila(Texto(IDS_TIPO_REPRESENTACION), nPagina, ATRIB_REPRESENTACION);
  rep.entero.nValor = GetTipoRepresentacion();
  st_RepPuntoFigura& pf = rep.representacion.puntoFigura;
  caja(pf.porcentual, pf.caja, REP_CAJA, REP_CAJA_PORCENTUAL);
  pf.inversion.nValor = entero(REP_INVERSION, kInversionPredeterminada);
  pf.inversion.nMinimo = 1;
  pf.nPrecio = entero(REP_PRECIO_PF, kPrecioMaxMin);
  LlenarPrecios(pf.precios, true);
  st_RepRuptura& lb = rep.representacion.ruptura;
  lb.lineas.nValor = entero(REP_LINEAS, kLineasPredeterminadas);
  lb.lineas.nMinimo = 1;
  lb.nPrecio = entero(REP_PRECIO_LINEAS, CAMPO_CIERRE);
  LlenarPrecios(lb.precios, false);
  st_RepCaja& cj = rep.representacion.caja;
  caja(cj.porcentual, cj.caja, REP_CAJA2, REP_CAJA2_PORCENTUAL);
  cj.nPrecio = entero(REP_PRECIO_CAJA2, CAMPO_CIERRE);
  LlenarPrecios(cj.precios, false);
  // The row carries the level as a float.
  rep.anNumeros[0].dValor = static_cast<float>(GetBandaHisto(m_nLineaActiva));
  rep.anNumeros[0].nDecimales = decimales;
  rep.crColor = GetColorRellenoHisto(m_nLineaActiva);
  rep.anEnteros[0] = 1;
  m_nAtrRepresentacion = pAtributos->Add(rep);

  st_Atributo estilo = NuevaFila(Texto(IDS_ESTILO), nPagina, ATRIB_ESTILO);
  estilo.entero.nValor = GetEstilo();
  m_nAtrEstilo = pAtributos->Add(estilo);
  st_Atributo grosor = NuevaFila(Texto(IDS_GROSOR), nPagina, ATRIB_GROSOR);
  grosor.entero.nValor = GetGrosor();
  m_nAtrGrosor = pAtributos->Add(grosor);
}

void COGLineaDatos::SetPropEstilo(CArrayAtributos* pAtributos) {
  if (pAtributos == nullptr) return;
  if (EsFila(pAtributos, m_nAtrRepresentacion)) {
    const st_Atributo a = pAtributos->GetAt(m_nAtrRepresentacion);
    const int tipo = a.entero.nValor;
    if (tipo >= 0 && tipo <= REP_RUPTURA_CAJAS) SetTipoRepresentacion(tipo);
    if (std::isfinite(a.anNumeros[0].dValor)) m_dBandaHisto = a.anNumeros[0].dValor;
    m_crRellenoHisto = a.crColor & 0xFFFFFF;
    if (CFuenteDatos* f = m_pFuente) {
      const st_BloqueRepresentacion& r = a.representacion;
      // A box that is no size leaves the parameter unset, and the default applies.
      auto caja = [f](int i, double valor) {
        if (valor > 0.0 && std::isfinite(valor)) f->SetParamRepSpecial(i, CCatVariant(valor));
        else f->DelParamRepSpecial(i);
      };
      auto numero = [f](int i, double valor) { f->SetParamRepSpecial(i, CCatVariant(valor)); };
      numero(REP_INVERSION, r.puntoFigura.inversion.nValor);
      caja(REP_CAJA, r.puntoFigura.caja.dValor);
      if (r.puntoFigura.porcentual.nValor) caja(REP_CAJA_PORCENTUAL, r.puntoFigura.caja.dValor);
      else f->DelParamRepSpecial(REP_CAJA_PORCENTUAL);
      numero(REP_PRECIO_PF, r.puntoFigura.nPrecio);
      numero(REP_LINEAS, r.ruptura.lineas.nValor);
      numero(REP_PRECIO_LINEAS, r.ruptura.nPrecio);
      caja(REP_CAJA2, r.caja.caja.dValor);
      if (r.caja.porcentual.nValor) caja(REP_CAJA2_PORCENTUAL, r.caja.caja.dValor);
      else f->DelParamRepSpecial(REP_CAJA2_PORCENTUAL);
      numero(REP_PRECIO_CAJA2, r.caja.nPrecio);
    }
  }
  if (EsFila(pAtributos, m_nAtrEstilo)) {
    const int e = pAtributos->GetAt(m_nAtrEstilo).entero.nValor;
    if (e >= 0 && e <= 6) SetEstilo(e);
  }
  if (EsFila(pAtributos, m_nAtrGrosor)) {
    const int g = pAtributos->GetAt(m_nAtrGrosor).entero.nValor;
    if (g >= 0 && g <= 100) SetGrosor(g);
  }
  // The columns and blocks of the special representations come from the server's price files.
  if (m_pFuente != nullptr && IsSpecialCompresion(-1))
    m_pFuente->Cargar(GetAppDirectory("Config", "Directory") + "Livaro/Datos/");
}

void COGLineaDatos::GetPropCompresion(CArrayAtributos* pAtributos, int nPagina) {
  if (pAtributos == nullptr || m_pFuente == nullptr) return;
  st_Atributo compresion = NuevaFila(Texto(IDS_TIPO_COMPRESION), nPagina, ATRIB_COMPRESION);
  compresion.anCompresion[0] = m_pFuente->GetTipoCompresion();
  compresion.anCompresion[1] = m_pFuente->GetCompresion();
  int tipo = 0, unidades = 0;
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->GetValoresCompresion(tipo, unidades);
  compresion.anCompresion[2] = tipo;
  compresion.anCompresion[3] = unidades;
  compresion.anCompresion[4] = 1000;
  m_nAtrTipoCompresion = pAtributos->Add(compresion);
  auto fecha = [&](UINT etiqueta, const COleDateTime& valor) {
    st_Atributo a = NuevaFila(Texto(etiqueta), nPagina, ATRIB_FECHA);
    a.fecha = SoloFecha(valor);
    return pAtributos->Add(a);
  };
  m_nAtrFechaInicial = fecha(IDS_FECHA_INICIAL, m_pFuente->GetFechaInicial());
  m_nAtrFechaFinal = fecha(IDS_FECHA_FINAL, m_pFuente->GetFechaFinal());
}

void COGLineaDatos::SetPropCompresion(CArrayAtributos* pAtributos) {
  if (pAtributos == nullptr || m_pFuente == nullptr) return;
  const int compresion = m_pFuente->GetCompresion();
  const int tipo = m_pFuente->GetTipoCompresion();
  const COleDateTime inicio = m_pFuente->GetFechaInicial();
  const COleDateTime fin = m_pFuente->GetFechaFinal();
  if (EsFila(pAtributos, m_nAtrTipoCompresion)) {
    const st_Atributo a = pAtributos->GetAt(m_nAtrTipoCompresion);
    const int nuevoTipo = a.anCompresion[0];
    const int nuevaCompresion = a.anCompresion[1];
    // A compression the series cannot take keeps the one it has.
    if (nuevoTipo >= COMPRESION_TICKS && nuevoTipo <= COMPRESION_MESES && nuevaCompresion >= 1) {
      m_pFuente->SetTipoCompresion(static_cast<TIPO_COMPRESION>(nuevoTipo));
      m_pFuente->SetCompresion(nuevaCompresion);
    }
  }
  if (EsFila(pAtributos, m_nAtrFechaInicial))
    m_pFuente->SetFechaInicial(FechaConHora(pAtributos->GetAt(m_nAtrFechaInicial).fecha, inicio));
  if (EsFila(pAtributos, m_nAtrFechaFinal))
    m_pFuente->SetFechaFinal(FechaConHora(pAtributos->GetAt(m_nAtrFechaFinal).fecha, fin));
  const bool cambio = compresion != m_pFuente->GetCompresion() || tipo != m_pFuente->GetTipoCompresion() ||
                      !MismaFecha(inicio, m_pFuente->GetFechaInicial()) || !MismaFecha(fin, m_pFuente->GetFechaFinal());
  // The chart loads the series again with what it now asks for.
  if (cambio && m_pAdmGrafico != nullptr) m_pAdmGrafico->OnCompresionObjeto(this);
}

// ---- the parameters --------------------------------------------------------------------------------

bool COGLineaDatos::MostrarParametros(CParametros* pParametros) {
  if (pParametros == nullptr) return false;
  // An indicator has no symbol of its own: the decimals are those of its primary source's.
  const int decimales = GetDecimales();
  bool alguno = false;
  for (INT_PTR i = 0; i < pParametros->GetSize(); ++i) {
    const tagPARAMETRO p = pParametros->GetAt(i);
    if (p.DesFormal == PARAM_DES_SALIDA) continue;
    st_Atributo a = NuevaFila(p.GetNombre(), m_nPaginaSiguiente, 0);
    const double actual = NumeroDeVariant(p.Actual);
    const double original = NumeroDeVariant(p.Original);
    const bool limites = p.LimSuperior > p.LimInferior;
    switch (p.Tipo) {
      case 0:
      case 4:
      case 11:
        a.nTipo = p.Tipo == 11 ? ATRIB_PARAMETRO : ATRIB_ENTERO;
        a.entero.nValor = Entero(actual);
        a.entero.nValor2 = Entero(original);
        if (limites) {
          a.entero.nMinimo = Entero(std::ceil(p.LimInferior));
          a.entero.nMaximo = Entero(std::floor(p.LimSuperior));
        }
        break;
      case 1:
      case 3:
        a.nTipo = ATRIB_DECIMAL;
        a.anNumeros[0].dValor = actual;
        a.anNumeros[0].nDecimales = decimales;
        a.anNumeros[1].dValor = original;
        if (limites) {
          a.anNumeros[0].fMinimo = static_cast<float>(p.LimInferior);
          a.anNumeros[0].fMaximo = static_cast<float>(p.LimSuperior);
        }
        break;
      case 2:
      case 6:
        a.nTipo = ATRIB_TEXTO;
        a.strTexto = TextoDe(p.Actual);
        break;
      case 5:
        a.nTipo = ATRIB_BOOLEANO;
        a.entero.nValor = actual != 0.0 ? 1 : 0;
        a.entero.nValor2 = original != 0.0 ? 1 : 0;
        break;
      case 8:
        a.nTipo = ATRIB_PRECIO;
        a.entero.nValor = Entero(actual);
        a.entero.nValor2 = Entero(original);
        break;
      default:  // data sources, tables, list values: not edited here
        continue;
    }
    m_arrParamAtributo.Add(ParamAtributo{m_aAtributos.Add(a), static_cast<int>(i)});
    alguno = true;
  }
  return alguno;
}

void COGLineaDatos::ObtenerParametros(CParametros* pParametros, CArrayAtributos* pAtributos) {
  if (pParametros == nullptr || pAtributos == nullptr) return;
  for (INT_PTR k = 0; k < m_arrParamAtributo.GetSize(); ++k) {
    const ParamAtributo par = m_arrParamAtributo[k];
    if (!EsFila(pAtributos, par.nAtributo) || par.nParametro < 0 || par.nParametro >= pParametros->GetSize()) continue;
    const st_Atributo a = pAtributos->GetAt(par.nAtributo);
    tagPARAMETRO& p = pParametros->ElementAt(par.nParametro);
    if (a.nTipo == ATRIB_TEXTO) {
      p.Actual = a.strTexto;
      continue;
    }
    double valor;
    switch (a.nTipo) {
      case ATRIB_ENTERO:
      case ATRIB_PRECIO:
      case ATRIB_PARAMETRO: valor = a.entero.nValor; break;
      case ATRIB_BOOLEANO: valor = a.entero.nValor != 0 ? 1.0 : 0.0; break;
      case ATRIB_DECIMAL: valor = a.anNumeros[0].dValor; break;
      default: continue;
    }
    // A value outside the parameter's limits is refused: the parameter keeps the one it has.
    if (!AdmiteValorParametro(p, valor)) continue;
    p.Actual = CCatVariant(valor);
  }
}

// ---- accepting ---------------------------------------------------------------------------------------

void COGLineaDatos::OnAceptarEP(UINT, LPARAM) {
  if (m_aAtributos.GetSize() == 0) return;
  CParametros* parametros = m_pFuente != nullptr ? m_pFuente->GetParametros() : nullptr;
  // 1. The parameters.
  ObtenerParametros(parametros, &m_aAtributos);
  // 2. Name and the new-tick sound.
  if (EsFila(&m_aAtributos, m_nAtrNombre)) SetNombre(m_aAtributos.GetAt(m_nAtrNombre).strTexto);
  if (GetTipoObject() == 1 && EsFila(&m_aAtributos, m_nAtrSonido)) {
    const st_Atributo s = m_aAtributos.GetAt(m_nAtrSonido);
    SetSonidoOnTicks(s.sonido.activo.nValor, static_cast<UINT>(s.sonido.nValor), s.sonido.activo.strTexto);
  }
  // 3. Colours and style.
  SetPropColor(&m_aAtributos);
  SetPropEstilo(&m_aAtributos);
  // 4. The scale: the object's own or its source's.
  if (EsFila(&m_aAtributos, m_nAtrEscala) && m_pVentana != nullptr && m_pVentana->OcultarEleccionEscala() == 0) {
    CControlEscalaAbstract* propia = GetControlEscalaPropia();
    CControlEscalaAbstract* dePadre = m_pPadre != nullptr ? m_pPadre->GetControlEscala() : nullptr;
    if (m_aAtributos.GetAt(m_nAtrEscala).opciones.nSeleccion == 0) {
      SetUsarEscalaObjetoPadre(FALSE);
      if (dePadre != nullptr && m_pVentana->GetEscalaActual() == dePadre && propia != nullptr)
        m_pVentana->SetEscalaActual(propia);
    } else {
      if (propia != nullptr) propia->OnReset();
      SetUsarEscalaObjetoPadre(TRUE);
      if (propia != nullptr && m_pVentana->GetEscalaActual() == propia && dePadre != nullptr)
        m_pVentana->SetEscalaActual(dePadre);
    }
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->NotificarObjeto(this, 100, 0, 0, 1);
  }
  // 5. The own scale's rows, which it applies only while it is the one in use.
  if (CControlEscalaAbstract* propia = GetControlEscalaPropia())
    propia->RecogePropiedades(&m_aAtributos, GetUsarEscalaObjetoPadre() ? 0 : 1);
  // 6. Compression and dates.
  if (m_bPaginaCompresion) SetPropCompresion(&m_aAtributos);
  // 7. The source takes its parameters, and it and what depends on it are calculated again.
  if (m_pAdmFuentes != nullptr && m_pFuente != nullptr) {
    m_pAdmFuentes->SetParametrosFuente(m_pFuente->GetIDFuente(), parametros);
    tagFECHA_HORA fecha;
    CObjectYrb::OnNeedCalculate(m_pFuente, fecha, YRB_MODO_PROPIEDADES);
  }
  // 8. The tracker, and the chart is told.
  CalcularTracker(m_nLineaActiva + 1000);
  if (m_pAdmGrafico != nullptr) {
    m_pAdmGrafico->SetModificado(1);
    m_pAdmGrafico->OnObjetoCambiado(this);
  }
}
