// COGSistema: the property pages (the overlay's drawing settings and the system's back-test
// settings), what accepting them writes into the system, and the command string of three parts:
// the data-series object's fields, the overlay's own (310-315, the label font, 65, 75) and the
// system's settings. Each part's reader walks the whole string and skips the ids it does not know.
#include <climits>

#include "base/fontbounds.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/objectgdi.h"
#include "figures2/ogsistema.h"
#include "figures2/recursosfigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "systemsengine/sistema.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/parametros.h"
#include "yrbcore/registros.h"

namespace {

using namespace orv::figures2;

// The overlay's own command fields.
enum : int {
  // Written by CrearCommandPropio and read back by SetCommand, so a number changed here makes
  // strings saved earlier lose that field: the reader skips an id it does not know.
  CAMPO_SIS_ETIQUETAS = 310,
  CAMPO_SIS_LINEAS = 311,
  CAMPO_SIS_COLOR_POSITIVO = 312,
  CAMPO_SIS_COLOR_NEGATIVO = 313,
  CAMPO_SIS_COLOR_ABIERTO = 314,
  CAMPO_SIS_COLOR_LIQUIDACION = 315,
  CAMPO_SIS_COLOR_FUENTE = 65,
  CAMPO_SIS_TAMANO_FUENTE = 75
};

// The mode a recalculation of the whole system and its dependents is asked with.
constexpr long kModoRecalculoSistema = 3;

st_Atributo Fila(const CString& etiqueta, int nPagina, int nTipo) {
  st_Atributo a;
  a.strEtiqueta = etiqueta;
  a.nPagina = nPagina;
  a.nTipo = nTipo;
  return a;
}

// OnAceptarEP asks this before it touches a row, so an index that is negative or past the end
// means "no such row" and the setting behind it stays as it was.
bool EsFila(const CArrayAtributos& filas, int n) { return n >= 0 && n < filas.GetSize(); }

// A decimal row's number as the editor shows it (single precision).
st_DescNumero Numero(double d, int nDecimales) {
  st_DescNumero n;
  // The round trip through float drops the digits a float cannot hold: 16777217 becomes 16777216.
  // It also puts the penalty total in the same precision as its float limits.
  n.dValor = static_cast<double>(static_cast<float>(d));
  n.nDecimales = nDecimales;
  return n;
}

}  // namespace

// Builds the rows in m_aAtributos, page by page, and keeps the index each Add returns, since
// OnAceptarEP finds its rows by those indexes alone. Without a system the rows are still built,
// from fixed defaults; without an editor they stay in m_aAtributos, where OnAceptarEP falls back
// to them. A call to hide returns 1 and changes nothing.
int COGSistema::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (!bMostrar) return 1;
  CSistema* sistema = GetSistema();
  if (m_pEditor != nullptr) {
    if (bReconstruir) m_pEditor->RemoveAll();
    CString titulo;
    titulo.Format(Texto(IDS_SIS_TITULO).GetString(), m_strNombre.GetString());
    m_pEditor->SetCaption(titulo);
    m_pEditor->SetObjectParent(this);
  }
  m_aAtributos.RemoveAll();

  int pagina = 0;
  st_Atributo nombre = Fila(Texto(IDS_SIS_NOMBRE), pagina, ATRIB_TEXTO);
  nombre.strTexto = m_strNombre;
  m_nFilaNombreSis = m_aAtributos.Add(nombre);

  // Emptied even when the system has no parameters, so that no entries of an earlier call survive
  // next to the new rows.
  m_arrParamAtributo.RemoveAll();
  // Page numbers must follow the order of the NewPage calls at the end. With parameters the pages
  // are 0 general, 1 parameters, 2 settings, 3 colour, 4 style; without them the last three move
  // down to 1, 2 and 3.
  pagina = 1;
  bool conParametros = false;
  CParametros* parametros = sistema != nullptr ? sistema->GetParametros() : nullptr;
  if (parametros != nullptr && parametros->GetSize() > 0) {
    m_nPaginaSiguiente = pagina;
    conParametros = MostrarParametros(parametros);
    if (conParametros) ++pagina;
  }

  // "Ajustes": the system's settings.
  const double slippages = sistema != nullptr ? sistema->GetSlippagesNegocio() : 0.0;
  const double comision = sistema != nullptr ? sistema->GetPenalizacionAgenciaNegocio() : 0.0;
  // One row carries three numbers: index 0 slippages, 1 commission, 2 their total. With 0.5 and
  // 0.25 both limits of the total are 0.75. OnAceptarEP relies on the same indexes, but hands the
  // commission over first.
  st_Atributo penalizacion = Fila(Texto(IDS_SIS_SLIPPAGES), pagina, ATRIB_TRES_NUMEROS);
  penalizacion.strCaption = Texto(IDS_SIS_COMISION);
  penalizacion.strTexto = Texto(IDS_SIS_PENALIZACION);
  penalizacion.anNumeros[0] = Numero(slippages, 3);
  penalizacion.anNumeros[1] = Numero(comision, 3);
  // The total is computed (slippages + commission): its limits hold the editor to that value.
  penalizacion.anNumeros[2] = Numero(sistema != nullptr ? sistema->GetPenalizacionNegocio() : 0.0, 3);
  penalizacion.anNumeros[2].fMinimo = penalizacion.anNumeros[2].fMaximo = static_cast<float>(slippages + comision);
  m_nFilaPenalizacion = m_aAtributos.Add(penalizacion);

  st_Atributo modo = Fila("Modo de Penalización", pagina, ATRIB_OPCIONES);
  modo.opciones.Add(0, "Porcentual %");
  modo.opciones.Add(1, "Por puntos");
  // The options run opposite to the flag: a non-zero percentage flag selects option 0, and zero,
  // or no system, selects option 1.
  modo.opciones.nSeleccion = sistema != nullptr && sistema->GetPenalizacionPorcentual() != 0 ? 0 : 1;
  m_nFilaModoPenalizacion = m_aAtributos.Add(modo);

  st_Atributo metodo = Fila(Texto(IDS_SIS_METODO), pagina, ATRIB_OPCIONES);
  // The four captions are taken from consecutive string ids, so those resources must stay together
  // and in this order. The option number is itself the entry method that is stored.
  for (int i = 0; i < 4; ++i) metodo.opciones.Add(i, Texto(IDS_SIS_SIN_ACUMULAR + static_cast<UINT>(i)));
  metodo.opciones.nSeleccion = sistema != nullptr ? sistema->GetMetodoEntrada() : 2;
  m_nFilaMetodo = m_aAtributos.Add(metodo);

  st_Atributo liquidacion = Fila(Texto(IDS_SIS_MODO_LIQUIDACION), pagina, ATRIB_OPCIONES);
  liquidacion.opciones.Add(0, Texto(IDS_SIS_MANTENGO));
  liquidacion.opciones.Add(1, Texto(IDS_SIS_ANULO));
  // The selection is the mode itself; on the way back OnAceptarEP passes on whether option 1 was
  // chosen.
  liquidacion.opciones.nSeleccion = sistema != nullptr ? sistema->GetModoLiquidacion() : 0;
  m_nFilaLiquidacionModo = m_aAtributos.Add(liquidacion);

  st_Atributo maxEtiquetas = Fila(Texto(IDS_SIS_MAX_ETIQUETAS), pagina, ATRIB_ENTERO);
  maxEtiquetas.entero.nValor = sistema != nullptr ? sistema->GetMaxEtiquetas() : 0;
  m_nFilaMaxEtiquetas = m_aAtributos.Add(maxEtiquetas);

  st_Atributo maxAbiertos = Fila(Texto(IDS_SIS_MAX_ABIERTOS), pagina, ATRIB_ENTERO);
  maxAbiertos.entero.nValor = sistema != nullptr ? sistema->GetMaxNegociosAbiertos() : 0;
  m_nFilaMaxAbiertos = m_aAtributos.Add(maxAbiertos);

  st_Atributo presupuesto = Fila(Texto(IDS_SIS_PRESUPUESTO), pagina, ATRIB_CHECK);
  presupuesto.check.nValor = sistema != nullptr && sistema->GetPresupuestoActivo() != 0 ? 1 : 0;
  presupuesto.check.strTexto = Texto(IDS_SIS_ACTIVAR);
  m_nFilaPresupuesto = m_aAtributos.Add(presupuesto);

  st_Atributo cantidad = Fila(Texto(IDS_SIS_CANTIDAD), pagina, ATRIB_DECIMAL);
  cantidad.anNumeros[0] = Numero(sistema != nullptr ? sistema->GetPresupuesto() : 0.0, 2);
  m_nFilaCantidad = m_aAtributos.Add(cantidad);

  st_Atributo frecuencia = Fila(Texto(IDS_SIS_FRECUENCIA), pagina, ATRIB_OPCIONES);
  frecuencia.opciones.Add(0, Texto(IDS_SIS_TICK_A_TICK));
  frecuencia.opciones.nSeleccion = sistema != nullptr ? sistema->GetFrecuenciaCalculo() : 0;
  m_nFilaFrecuencia = m_aAtributos.Add(frecuencia);

  st_Atributo valorPunto = Fila(Texto(IDS_SIS_VALOR_PUNTO), pagina, ATRIB_DECIMAL);
  // Without a system the row shows 1, the same value OnAceptarEP puts in place of a 0.
  valorPunto.anNumeros[0] = Numero(sistema != nullptr ? sistema->GetValorPunto() : 1.0, 2);
  m_nFilaValorPunto = m_aAtributos.Add(valorPunto);
  ++pagina;

  // "Color".
  auto color = [&](UINT etiqueta, COLORREF cr) {
    st_Atributo a = Fila(Texto(etiqueta), pagina, ATRIB_COLOR);
    a.crColor = cr;
    return m_aAtributos.Add(a);
  };
  m_nFilaPositivo = color(IDS_SIS_POSITIVA, m_crPositivo);
  m_nFilaNegativo = color(IDS_SIS_NEGATIVA, m_crNegativo);
  m_nFilaAbierto = color(IDS_SIS_ABIERTA, m_crAbierto);
  m_nFilaLiquidacion = color(IDS_SIS_LIQUIDACION, m_crLiquidacion);
  ++pagina;

  // "Estilo".
  st_Atributo fuente = Fila(Texto(IDS_SIS_FUENTE), pagina, ATRIB_FUENTE);
  fuente.fuente.lf = m_lfFuente;
  fuente.fuente.crColor = m_crFuente;
  fuente.fuente.nPuntos = m_nTamanoFuente;
  m_nFilaFuente = m_aAtributos.Add(fuente);
  auto check = [&](UINT etiqueta, int valor) {
    st_Atributo a = Fila(Texto(etiqueta), pagina, ATRIB_CHECK);
    // Any non-zero flag is shown as 1, the form OnAceptarEP writes back.
    a.check.nValor = valor ? 1 : 0;
    a.check.strTexto = Texto(IDS_SIS_DIBUJAR);
    return m_aAtributos.Add(a);
  };
  m_nFilaEtiquetas = check(IDS_SIS_ETIQUETAS, m_bEtiquetas);
  m_nFilaLineas = check(IDS_SIS_LINEAS, m_bLineasNegocio);
  st_Atributo estilo = Fila(Texto(IDS_SIS_ESTILO), pagina, ATRIB_ESTILO);
  estilo.entero.nValor = GetEstilo();
  m_nFilaEstiloSis = m_aAtributos.Add(estilo);
  st_Atributo grosor = Fila(Texto(IDS_SIS_GROSOR), pagina, ATRIB_GROSOR);
  grosor.entero.nValor = GetGrosor();
  m_nFilaGrosorSis = m_aAtributos.Add(grosor);

  if (m_pEditor != nullptr) {
    // The editor gets a pointer to the member array, not to a local one, and only once the rows
    // are complete. The pages are then named in the order of their numbers.
    m_pEditor->SetArrayAtributos(&m_aAtributos);
    m_pEditor->NewPage(Texto(IDS_SIS_GENERALES), 0);
    // Added under the same condition that moved the page number on; otherwise the rows of the
    // later pages would appear one page off.
    if (conParametros) m_pEditor->NewPage(Texto(IDS_SIS_PARAMETROS), 1);
    m_pEditor->NewPage(Texto(IDS_SIS_AJUSTES), 0);
    m_pEditor->NewPage(Texto(IDS_SIS_COLOR), 0);
    m_pEditor->NewPage(Texto(IDS_SIS_ESTILO), 0);
    if (m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
  }
  return 1;
}

// Takes the rows from the editor, or from m_aAtributos when the editor has none, and applies them
// in a fixed order: the overlay's drawing settings, the system's settings, the reset and
// recalculation, and last the notice to the chart. With an empty row list it returns before any of
// this, so the chart is not marked as modified either.
void COGSistema::OnAceptarEP(UINT, LPARAM) {
  CArrayAtributos* filas = m_pEditor != nullptr && m_pEditor->GetArrayAtributos() != nullptr
                               ? m_pEditor->GetArrayAtributos()
                               : &m_aAtributos;
  if (filas->GetSize() == 0) return;
  const CArrayAtributos& f = *filas;
  // Copies row n into a and tells whether it is usable. The copy is made before the type is
  // compared, so a may hold a row of another kind when the result is false; use it only after a
  // true result.
  auto fila = [&](int n, int nTipo, st_Atributo& a) {
    if (!EsFila(f, n)) return false;
    a = f.GetAt(n);
    return a.nTipo == nTipo;
  };
  st_Atributo a;
  // 1. The name.
  if (fila(m_nFilaNombreSis, ATRIB_TEXTO, a)) SetNombre(a.strTexto);
  // 2. The colours.
  if (fila(m_nFilaPositivo, ATRIB_COLOR, a)) m_crPositivo = a.crColor;
  if (fila(m_nFilaNegativo, ATRIB_COLOR, a)) m_crNegativo = a.crColor;
  if (fila(m_nFilaAbierto, ATRIB_COLOR, a)) m_crAbierto = a.crColor;
  if (fila(m_nFilaLiquidacion, ATRIB_COLOR, a)) m_crLiquidacion = a.crColor;
  // 3. The label font.
  if (fila(m_nFilaFuente, ATRIB_FUENTE, a)) {
    m_lfFuente = a.fuente.lf;
    m_crFuente = a.fuente.crColor;
    // A size of 0 or less is ignored and the former one kept, in line with SetCommand, which
    // accepts sizes from 1 up.
    if (a.fuente.nPuntos > 0) m_nTamanoFuente = a.fuente.nPuntos;
  }
  // 4. Labels, trade lines, style and width.
  if (fila(m_nFilaEtiquetas, ATRIB_CHECK, a)) m_bEtiquetas = a.check.nValor != 0 ? 1 : 0;
  if (fila(m_nFilaLineas, ATRIB_CHECK, a)) m_bLineasNegocio = a.check.nValor != 0 ? 1 : 0;
  if (fila(m_nFilaEstiloSis, ATRIB_ESTILO, a)) SetEstilo(a.entero.nValor);
  if (fila(m_nFilaGrosorSis, ATRIB_GROSOR, a)) SetGrosor(a.entero.nValor);

  CSistema* sistema = GetSistema();
  // An overlay without a system still takes its name, colours, font and line settings from above
  // and still tells the chart.
  if (sistema != nullptr) {
    // 5. Slippages and commission; the total is their sum whatever the third number says.
    if (fila(m_nFilaPenalizacion, ATRIB_TRES_NUMEROS, a))
      sistema->SetPenalizacionNegocio(a.anNumeros[1].dValor, a.anNumeros[0].dValor);
    // 6. Percentage (option 0) or points.
    if (fila(m_nFilaModoPenalizacion, ATRIB_OPCIONES, a)) sistema->SetPenalizacionPorcentual(a.opciones.nSeleccion == 0);
    // 7, 8. Entry method and liquidation mode.
    if (fila(m_nFilaMetodo, ATRIB_OPCIONES, a)) sistema->SetMetodoEntrada(a.opciones.nSeleccion);
    if (fila(m_nFilaLiquidacionModo, ATRIB_OPCIONES, a)) sistema->SetModoLiquidacion(a.opciones.nSeleccion == 1);
    // 9. Limits, budget and frequency.
    if (fila(m_nFilaMaxEtiquetas, ATRIB_ENTERO, a)) sistema->SetMaxEtiquetas(a.entero.nValor);
    if (fila(m_nFilaMaxAbiertos, ATRIB_ENTERO, a)) sistema->SetMaxNegociosAbiertos(a.entero.nValor);
    if (fila(m_nFilaPresupuesto, ATRIB_CHECK, a)) sistema->SetPresupuestoActivo(a.check.nValor != 0);
    if (fila(m_nFilaCantidad, ATRIB_DECIMAL, a)) sistema->SetPresupuesto(a.anNumeros[0].dValor);
    if (fila(m_nFilaFrecuencia, ATRIB_OPCIONES, a)) sistema->SetFrecuenciaCalculo(a.opciones.nSeleccion);
    // 10. The point value, never 0.
    if (fila(m_nFilaValorPunto, ATRIB_DECIMAL, a))
      sistema->SetValorPunto(a.anNumeros[0].dValor == 0.0 ? 1.0 : a.anNumeros[0].dValor);
    // 11. The parameters.
    if (CParametros* parametros = sistema->GetParametros(); parametros != nullptr && parametros->GetSize() > 0) {
      // The edited rows are read into a copy, so the system's own list is not changed row by row;
      // it receives the whole set in one call.
      CParametros copia;
      copia.Copy(*parametros);
      ObtenerParametros(&copia, filas);
      sistema->SetParametros(&copia);
    }
    // 12. Derived defaults and the results forgotten.
    sistema->PonerValoresDefecto();
    // Has to come after all the setters above and before the recalculation: results computed
    // earlier belong to the old settings.
    sistema->ResetSistema();
    // 13. A whole recalculation of the system and what depends on it.
    tagFECHA_HORA fecha{};
    // The request is made for the system, not for this overlay, and its date is left zeroed.
    CObjectYrb::OnNeedCalculate(sistema, fecha, kModoRecalculoSistema);
  }
  // 14. The chart is told.
  if (CAdmGraficoAbstract* adm = GetAdmGrafico()) {
    // Reached with or without a system, because the overlay's own look may have changed.
    adm->SetModificado(1);
    adm->OnObjetoCambiado(this);
  }
}

// ---- command string ---------------------------------------------------------------------------------

CString COGSistema::CrearCommand() { return COGLineaDatos::CrearCommand() + CrearCommandPropio(); }

// Writes the overlay's own fields only; CrearCommand puts the data-series fields before them. A
// field added here needs a case in SetCommand, or it will be saved and then skipped on reading.
CString COGSistema::CrearCommandPropio() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_SIS_ETIQUETAS, m_bEtiquetas);
  cmd.Add(CAMPO_SIS_LINEAS, m_bLineasNegocio);
  cmd.Add(CAMPO_SIS_COLOR_POSITIVO, static_cast<unsigned>(m_crPositivo));
  cmd.Add(CAMPO_SIS_COLOR_NEGATIVO, static_cast<unsigned>(m_crNegativo));
  cmd.Add(CAMPO_SIS_COLOR_ABIERTO, static_cast<unsigned>(m_crAbierto));
  cmd.Add(CAMPO_SIS_COLOR_LIQUIDACION, static_cast<unsigned>(m_crLiquidacion));
  CObjectGDI::AddLogFont(cmd, m_lfFuente);
  cmd.Add(CAMPO_SIS_COLOR_FUENTE, static_cast<unsigned>(m_crFuente));
  cmd.Add(CAMPO_SIS_TAMANO_FUENTE, m_nTamanoFuente);
  return cmd.GetCommand();
}

CString COGSistema::GetCommand() {
  CSistema* sistema = GetSistema();
  // The data-series part (the chart-object base's fields and its own, then the overlay's through
  // CrearCommand), then the system's settings.
  return COGLineaDatos::GetCommand() + (sistema != nullptr ? sistema->GetCommand() : CString());
}

// Goes through the string field by field and changes a setting only when its value can be read and
// lies in range, so a damaged field leaves the present value. If an id appears twice, the last
// valid one wins. The same unmodified string then goes to the font reader, the system and the base
// class.
void COGSistema::SetCommand(CString strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0, n = 0;
    // An id that is not a whole number is skipped with its value. The int limits make the cast in
    // the switch below exact.
    if (!orv::campos::LeerEntero(id, INT_MIN, INT_MAX, campo)) continue;
    switch (static_cast<int>(campo)) {
      case CAMPO_SIS_ETIQUETAS:
        // Only 0 and 1 are accepted; a 2 leaves the flag as it is.
        if (orv::campos::LeerEntero(valor, 0, 1, n)) m_bEtiquetas = static_cast<int>(n);
        break;
      case CAMPO_SIS_LINEAS:
        if (orv::campos::LeerEntero(valor, 0, 1, n)) m_bLineasNegocio = static_cast<int>(n);
        break;
      // The five colours share one range check, 0 to 0xFFFFFF, so 16777215 is taken and 16777216
      // is ignored.
      case CAMPO_SIS_COLOR_POSITIVO:
      case CAMPO_SIS_COLOR_NEGATIVO:
      case CAMPO_SIS_COLOR_ABIERTO:
      case CAMPO_SIS_COLOR_LIQUIDACION:
      case CAMPO_SIS_COLOR_FUENTE: {
        if (!orv::campos::LeerEntero(valor, 0, 0xFFFFFF, n)) break;
        const auto c = static_cast<COLORREF>(n);
        // Picks the member for the id. The default branch can only be the font colour, since the
        // outer cases let no other id in; a new colour id therefore needs its own case in both
        // switches.
        switch (static_cast<int>(campo)) {
          case CAMPO_SIS_COLOR_POSITIVO: m_crPositivo = c; break;
          case CAMPO_SIS_COLOR_NEGATIVO: m_crNegativo = c; break;
          case CAMPO_SIS_COLOR_ABIERTO: m_crAbierto = c; break;
          case CAMPO_SIS_COLOR_LIQUIDACION: m_crLiquidacion = c; break;
          default: m_crFuente = c; break;
        }
        break;
      }
      case CAMPO_SIS_TAMANO_FUENTE:
        if (orv::campos::LeerEntero(valor, 1, orv::kMaxFontTenths, n)) m_nTamanoFuente = static_cast<int>(n);
        break;
      default: break;
    }
  }
  // The font is read into a copy and stored only when GetLogFont reports success, so a failed read
  // cannot leave m_lfFuente half changed.
  LOGFONT lf = m_lfFuente;
  if (CObjectGDI::GetLogFont(strCommand, lf)) m_lfFuente = lf;
  if (CSistema* sistema = GetSistema()) sistema->SetCommand(strCommand);
  COGLineaDatos::SetCommand(strCommand);
}
