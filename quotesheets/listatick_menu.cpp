// The table's menus: the corner menu, the context menu of a cell or heading, and every command.
#include "quotesheets/listatick.h"

#include "base/strtable.h"
#include "chartbase/admgraficoabstract.h"
#include "quotesheets/dlgconsultafija.h"
#include "quotesheets/dlglistamacros.h"
#include "quotesheets/tablaconticks.h"
#include "ui/docview/doc.h"
#include "ui/docview/frame.h"

#include <algorithm>
#include <vector>

namespace {

// kTextos registers the command texts under this name and TextoComando looks them up by it, so
// both have to keep using the same one.
const char kBiblioteca[] = "quotesheets";

// The commands (the ids OnMenuCommand receives).
enum : int {
  kInsertarFila = 2000,
  kEliminarFila = 2001,
  kIzquierda = 2002,
  kCentro = 2003,
  kDerecha = 2004,
  kArriba = 2005,
  kCentroVertical = 2006,
  kAbajo = 2007,
  kFuenteCeldas = 2008,
  kColorCeldas = 2009,
  kFuenteCabeceras = 2010,
  kColorCabeceras = 2011,
  kConfigurarCabecera = 2012,
  kTiempoReal = 2013,
  kDesactivarTiempoReal = 2014,
  kBuscarSimbolo = 2015,
  // Not a command and without a text in kTextos: Items turns it into a dividing line wherever it
  // stands in a list of ids.
  kSeparador = 2016,
  kImprimir = 2017,
  kFlotante = 2018,
  kAnadirFila = 2019,
  kAplicarMacro = 2020,
  kBorrarMacros = 2021,
  kVerPosiciones = 2022,
  kOrdenarColumna = 2023,
  kCopiar = 2024,
  kPegar = 2025,
  kVerTicker = 2026,
  kMaximizar = 8000,
  kRestaurar = 8001,
  kAbrir = 8002,
  kGuardar = 8003,
  kGuardarComo = 8004,
  kCerrar = 8005,
  kColorFondo = 8007,
  kColorTexto = 8008,
  kEstablecerConsulta = 8009,
  kEliminarColumna = 8010,
  kFuenteGrid = 8011,
  kFuenteCabecera = 8012,
  kCopiarVinculos = 8013,
  kExportarMetaStock = 8014,
  // The border ids have to stay consecutive from kBordesOn to kBordeAmbos. OnMenuCommand has no
  // case for them and knows them by that range in its default branch, so another id placed between
  // them would also mark the table as modified.
  kBordesOn = 1120,
  kBordesOff = 1121,
  kBordeVertical = 1122,
  kBordeHorizontal = 1123,
  kBordeAmbos = 1124,
};

// A namespace-scope object: its constructor registers the texts during static initialization.
// kCentro and kCentroVertical share the text "Centro"; the submenu each one stands in tells the
// user which axis is meant.
const orv::StringTableRegistration kTextos(kBiblioteca, {
    {kInsertarFila, "Insertar Fila"},
    {kEliminarFila, "Eliminar Fila"},
    {kIzquierda, "Izquierda"},
    {kCentro, "Centro"},
    {kDerecha, "Derecha"},
    {kArriba, "Arriba"},
    {kCentroVertical, "Centro"},
    {kAbajo, "Abajo"},
    {kConfigurarCabecera, "Configurar Cabecera"},
    {kTiempoReal, "Tiempo Real"},
    {kDesactivarTiempoReal, "Desactivar Tiempo Real"},
    {kBuscarSimbolo, "Buscar Símbolo ..."},
    {kImprimir, "Imprimir ..."},
    {kFlotante, "Flotante"},
    {kAnadirFila, "Añadir Fila"},
    {kAplicarMacro, "Aplicar Macro"},
    {kBorrarMacros, "Borrar Macros..."},
    {kVerPosiciones, "Ver Posiciones"},
    {kOrdenarColumna, "Ordenar Columna"},
    {kCopiar, "Copiar"},
    {kPegar, "Pegar"},
    {kVerTicker, "Ver Ticker"},
    {kMaximizar, "Maximizar"},
    {kRestaurar, "Restaurar"},
    {kAbrir, "Abrir..."},
    {kGuardar, "Guardar"},
    {kGuardarComo, "Guardar como..."},
    {kCerrar, "Cerrar"},
    {kColorFondo, "Color de Fondo..."},
    {kColorTexto, "Color del Texto..."},
    {kEstablecerConsulta, "Establecer Consulta..."},
    {kEliminarColumna, "Eliminar Columna"},
    {kFuenteGrid, "Fuente del Grid..."},
    {kFuenteCabecera, "Fuente de la Cabecera..."},
    {kCopiarVinculos, "Copiar vínculos a Excel"},
    {kExportarMetaStock, "Exportar a MetaStock..."},
    {kBordesOn, "Bordes On"},
    {kBordesOff, "Bordes Off"},
    {kBordeVertical, "Borde Vertical sólo"},
    {kBordeHorizontal, "Borde Horizontal sólo"},
    {kBordeAmbos, "Borde Horz/Vert"},
});

// The text of a command, from this library's table (another library may hold the same id).
CString TextoComando(int nId) {
  std::string texto;
  orv::FindStringIn(kBiblioteca, static_cast<UINT>(nId), texto);
  return CString(texto.c_str());
}

// The id does two jobs: it finds the text here and is what OnMenuCommand later receives as its
// item.
void Item(CUGMenu* menu, int nId) { menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(nId), TextoComando(nId)); }

// Lets a menu be written as one list in display order: {kCopiar, kPegar, kSeparador, kFlotante}
// gives two items, a line and a third item.
void Items(CUGMenu* menu, std::initializer_list<int> ids) {
  for (const int id : ids) {
    if (id == kSeparador) menu->AppendMenu(MF_SEPARATOR, kSeparador);
    else Item(menu, id);
  }
}

// The mark goes to one of the two real-time items, any nonzero mode counting as on. No old mark
// has to be removed, because OnMenuStart empties the menu before each rebuild.
void MenuOrdenacion(CUGMenu* menu, int nOrdenTiempoReal) {
  CUGMenu* sub = menu->AppendPopup("Ordenación");
  Items(sub, {kTiempoReal, kDesactivarTiempoReal, kOrdenarColumna});
  sub->CheckMenuItem(nOrdenTiempoReal ? kTiempoReal : kDesactivarTiempoReal, MF_CHECKED);
}

// OnMenuCommand does not carry these commands out itself: they reach CGridTabla through its
// default branch.
void MenuBordes(CUGMenu* menu) {
  Items(menu->AppendPopup("Bordes"), {kBordesOn, kBordesOff, kSeparador, kBordeVertical, kBordeHorizontal, kBordeAmbos});
}

void MenusAlineacion(CUGMenu* menu) {
  Items(menu->AppendPopup("Alineación Horizontal"), {kIzquierda, kCentro, kDerecha});
  Items(menu->AppendPopup("Alineación Vertical"), {kArriba, kCentroVertical, kAbajo});
}

// The alignment a command gives a cell: the flag it sets and the two of the same axis it clears.
short Alinear(short nActual, int nItem) {
  // Clearing the whole mask of one axis before setting a flag leaves that axis with exactly one
  // flag and the other axis untouched. A cell aligned right and top that gets kCentro loses
  // UG_ALIGNRIGHT, gains UG_ALIGNCENTER and keeps UG_ALIGNTOP.
  constexpr short kHorizontales = UG_ALIGNLEFT | UG_ALIGNCENTER | UG_ALIGNRIGHT;
  constexpr short kVerticales = UG_ALIGNTOP | UG_ALIGNVCENTER | UG_ALIGNBOTTOM;
  switch (nItem) {
    case kIzquierda: return static_cast<short>((nActual & ~kHorizontales) | UG_ALIGNLEFT);
    case kCentro: return static_cast<short>((nActual & ~kHorizontales) | UG_ALIGNCENTER);
    case kDerecha: return static_cast<short>((nActual & ~kHorizontales) | UG_ALIGNRIGHT);
    case kArriba: return static_cast<short>((nActual & ~kVerticales) | UG_ALIGNTOP);
    case kCentroVertical: return static_cast<short>((nActual & ~kVerticales) | UG_ALIGNVCENTER);
    case kAbajo: return static_cast<short>((nActual & ~kVerticales) | UG_ALIGNBOTTOM);
    // An id that is no alignment command gives the value back unchanged, which ComandoAlinear
    // takes as nothing to write.
    default: return nActual;
  }
}

// Position matters: the same headings in another order are a different list, as ComandoCabecera
// needs, since their order is the order of the columns.
bool MismaLista(const CStringArray& a, const CStringArray& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (INT_PTR i = 0; i < a.GetSize(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

// ---- the menus ---------------------------------------------------------------------------------------

int CListaTick::OnMenuStart(int col, long row, int section) {
  // The menu is emptied and built again at each opening, so that its greyed items and its check
  // mark follow the state of the table at that moment.
  if (section == UG_CORNERBUTTON && col == -1 && row == -1) {
    EmptyMenu();
    CargarMenuEsquina();
    return 1;
  }
  if (section == UG_GRID || section == UG_TOPHEADING || section == UG_SIDEHEADING) {
    EmptyMenu();
    CargarMenuContextual(col, row);
    return 1;
  }
  // For another section, or a corner call with other coordinates, the menu is left as it was and 0
  // is returned.
  return 0;
}

// The column is not needed to build the menu: ColumnaDelMenu works it out when a command arrives.
// The row matters only to tell the top heading, -1, from the rest.
void CListaTick::CargarMenuContextual(int, long row) {
  CUGMenu* menu = GetPopupMenu();
  Items(menu, {kBuscarSimbolo, kSeparador, kCopiar, kPegar, kSeparador, kFlotante, kSeparador, kInsertarFila,
               kAnadirFila, kEliminarFila, kSeparador, kEliminarColumna, kSeparador, kConfigurarCabecera,
               kSeparador});
  Items(menu->AppendPopup("Macros"), {kAplicarMacro, kBorrarMacros});
  Items(menu, {kSeparador, kVerPosiciones, kVerTicker, kSeparador});
  MenuOrdenacion(menu, m_nOrdenTiempoReal);
  menu->AppendMenu(MF_SEPARATOR, kSeparador);
  Items(menu->AppendPopup("Fuentes y Colores"), {kColorFondo, kColorTexto, kFuenteGrid, kFuenteCabecera});
  menu->AppendMenu(MF_SEPARATOR, kSeparador);
  MenuBordes(menu);
  menu->AppendMenu(MF_SEPARATOR, kSeparador);
  MenusAlineacion(menu);
  Items(menu, {kSeparador, kImprimir});
  // On the top heading there is no row to delete or to search for.
  if (row == -1) {
    // Greying comes last because it finds an item by its id, which has to be in the menu already.
    menu->EnableMenuItem(kEliminarFila, MF_GRAYED);
    menu->EnableMenuItem(kBuscarSimbolo, MF_GRAYED);
    // With no rows at all, Insertar Fila stays enabled: row -1 then makes ComandoFila do the same
    // as Añadir Fila.
    if (GetNumberRows() > 0) menu->EnableMenuItem(kInsertarFila, MF_GRAYED);
  }
}

void CListaTick::CargarMenuEsquina() {
  CUGMenu* menu = GetPopupMenu();
  Item(menu, kBuscarSimbolo);

  CUGMenu* opciones = menu->AppendPopup("Opciones");
  Items(opciones, {kCopiar, kPegar, kSeparador, kFlotante, kSeparador, kInsertarFila, kAnadirFila, kEliminarFila,
                   kSeparador, kEliminarColumna, kSeparador, kConfigurarCabecera, kSeparador});
  MenuOrdenacion(opciones, m_nOrdenTiempoReal);
  opciones->AppendMenu(MF_SEPARATOR, kSeparador);
  Items(opciones->AppendPopup("Colores"), {kColorFondo, kColorTexto});
  opciones->AppendMenu(MF_SEPARATOR, kSeparador);
  MenuBordes(opciones);
  opciones->AppendMenu(MF_SEPARATOR, kSeparador);
  MenusAlineacion(opciones);
  Items(opciones, {kSeparador, kImprimir});
  // The corner belongs to no row, so here the grid's current row decides what is greyed, where the
  // context menu goes by the row clicked.
  if (GetCurrentRow() < 0) {
    opciones->EnableMenuItem(kEliminarFila, MF_GRAYED);
    if (GetNumberRows() > 0) opciones->EnableMenuItem(kInsertarFila, MF_GRAYED);
  }

  Items(menu, {kCopiarVinculos, kExportarMetaStock, kSeparador, kAbrir, kGuardar, kGuardarComo, kSeparador,
               kAplicarMacro, kBorrarMacros, kSeparador, kVerPosiciones, kVerTicker, kSeparador, kMaximizar,
               kRestaurar, kSeparador, kEstablecerConsulta, kSeparador, kCerrar});
}

// ---- the dispatcher ------------------------------------------------------------------------------------

void CListaTick::OnMenuCommand(int col, long row, int section, int item) {
  // Only a command that changed the table marks its document modified; "direct" commands end
  // without the common end.
  bool bCambio = false;
  bool bDirecto = false;
  switch (item) {
    case kInsertarFila:
    case kAnadirFila: bCambio = ComandoFila(item, row); break;
    case kEliminarFila: bCambio = ComandoEliminarFilas(); break;
    case kIzquierda:
    case kCentro:
    case kDerecha:
    case kArriba:
    case kCentroVertical:
    case kAbajo: bCambio = ComandoAlinear(item); break;
    case kFuenteCeldas:
      bCambio = SeleccionarFuente(-1) != FALSE;
      bDirecto = true;
      break;
    case kColorCeldas:
    case kColorFondo:
      bCambio = SeleccionarColor(-1) != FALSE;
      bDirecto = true;
      break;
    case kFuenteCabeceras:
      bCambio = SeleccionarFuenteCabecera() != FALSE;
      bDirecto = true;
      break;
    case kColorCabeceras:
      bCambio = SeleccionarColorCabecera() != FALSE;
      bDirecto = true;
      break;
    case kConfigurarCabecera: bCambio = ComandoCabecera(); break;
    case kTiempoReal:
    case kDesactivarTiempoReal: {
      // Choosing the mode already in force is no change. Turning it on sorts at once through
      // FinComun if there is a sort column; turning it off makes FinComun skip the sort.
      const int nNuevo = item == kTiempoReal ? 1 : 0;
      bCambio = m_nOrdenTiempoReal != nNuevo;
      m_nOrdenTiempoReal = nNuevo;
      RedrawAll();
      break;
    }
    case kBuscarSimbolo:
      // The row of the cell or row heading the menu was opened on; none from the corner menu.
      bCambio = ComandoBuscarSimbolos(section == UG_GRID || section == UG_SIDEHEADING ? row : -1);
      break;
    case kImprimir: Print(); break;
    case kFlotante: {
      // The first selected quote cell, column by column from column 1, rows from the top; with none,
      // the first selected code cell, whose viewer shows the symbol's last price.
      const int nCols = GetNumberCols();
      const long nFilas = GetNumberRows();
      // bDirecto also serves as the "found" flag: it stops both loops, so at most one viewer is
      // opened. With (2, 5) and (3, 0) selected, (2, 5) wins, because column 2 is searched to its
      // last row before column 3. If nothing suitable is selected it stays false and the common
      // end runs.
      const auto abrir = [&](int c) {
        for (long r = 0; r < nFilas && !bDirecto; ++r)
          if (IsSelected(c, r) && (c > 0 || CeldaCodigo(r))) {
            if (m_pTabla) m_pTabla->NuevaFlotante(c, r);
            bDirecto = true;
          }
      };
      for (int c = 1; c < nCols && !bDirecto; ++c) abrir(c);
      if (!bDirecto && nCols > 0) abrir(0);
      break;
    }
    case kAplicarMacro:
      // The chart's own command attaches the macro; the table changed when it did.
      bCambio = m_pAdmGrafico && m_pAdmGrafico->AplicarMacroTabla(this) != 0;
      break;
    case kBorrarMacros: {
      CDlgListaMacros dialogo(this);
      dialogo.DoModal();
      // What counts is how many macros were deleted, not how the dialog was closed.
      bCambio = dialogo.GetBorradas() > 0;
      break;
    }
    case kVerPosiciones:
      if (const st_celda_codigo* celda = CeldaCodigo(GetCurrentRow())) {
        // Built from the current row, which need not be the one clicked, as the code, "@" and the
        // text of column 0. A row without a code cell sends no event.
        m_strPosiciones = orv::tablas::CodigoDe(celda->valor) + "@" + QuickGetText(0, GetCurrentRow());
        if (m_pTabla) m_pTabla->SubirEvento(1, 0, &m_strPosiciones);
      }
      break;
    case kOrdenarColumna: {
      const int nCol = ColumnaDelMenu(col, section);
      if (nCol >= 0 && nCol < GetNumberCols()) {
        // Sorting goes through the handler of a double click on the heading, so both ways of
        // asking for it share one path; there is no rectangle or point to pass.
        OnTH_DClicked(nCol, -1, nullptr, nullptr, FALSE);
        bCambio = true;
      }
      break;
    }
    case kCopiar:
      CopySelected();
      bDirecto = true;
      break;
    case kPegar:
      bCambio = Paste() == UG_SUCCESS;
      bDirecto = true;
      break;
    case kVerTicker: {
      // This has to run before m_aSimTicker is copied below.
      GenerarSimTicker();
      m_strNombreTicker = m_strNombreTabla;
      m_aCodigosTicker.RemoveAll();
      m_aCodigosTicker.Copy(m_aSimTicker);
      st_peticion_ticker peticion;
      peticion.strNombre = m_strNombreTicker;
      peticion.aCodigos.Copy(m_aCodigosTicker);
      // The request is a local passed by address: it is gone when this case ends, so a receiver
      // that wants it later has to copy it.
      if (m_pTabla) m_pTabla->SubirEvento(2, 0, &peticion);
      break;
    }
    case kMaximizar: AvisarPadre(kCodigoMaximizar); break;
    case kRestaurar: AvisarPadre(kCodigoRestaurar); break;
    case kAbrir:
      bCambio = ComandoAbrir(true);
      bDirecto = true;
      break;
    case kGuardar:
      // A table with no name has no file to write to, so it goes through the dialog of Guardar
      // como. Saving leaves bCambio false and does not mark the document.
      if (!m_strNombreTabla.IsEmpty()) GrabarTabla(m_strNombreTabla);
      else ComandoGuardarComo();
      bDirecto = true;
      break;
    case kGuardarComo:
      ComandoGuardarComo();
      bDirecto = true;
      break;
    case kCerrar:
      // The parent is told first and may take the window down in answer, hence the check of the
      // handle before the window is used again. bDirecto then keeps FinComun from sorting and
      // notifying on a table being closed.
      AvisarPadre(kCodigoCerrar);
      if (GetSafeHwnd())
        if (CWnd* padre = GetParent()) padre->PostMessage(REG_MSG_ADMGRAFICO_COMMAND, 0x20000, 0);
      bDirecto = true;
      break;
    case kColorTexto:
      SeleccionarColorFondo(-1);
      bCambio = m_bUltimaEleccion;
      bDirecto = true;
      break;
    case kEstablecerConsulta: {
      CDlgConsultaFija dlg(this);
      bCambio = dlg.DoModal() == IDOK;
      break;
    }
    case kEliminarColumna: bCambio = ComandoEliminarColumna(ColumnaDelMenu(col, section)); break;
    case kFuenteGrid:
      SetFuenteGrid(SeleccionarFuenteGrid());
      // The chooser returns a font and not an answer, so whether this counts as a change is read
      // from m_bUltimaEleccion, after the chooser has run.
      bCambio = m_bUltimaEleccion;
      bDirecto = true;
      break;
    case kFuenteCabecera:
      SetFuenteCabecera(SeleccionarFuenteCabecera2());
      bCambio = m_bUltimaEleccion;
      bDirecto = true;
      break;
    case kCopiarVinculos:
      CopiarVinculos();
      bDirecto = true;
      break;
    case kExportarMetaStock: {
      const CString ruta = ElegirFichero(FALSE, "Ficheros de Texto (*.txt)|*.txt||", "txt");
      // An empty path means there is no file to write, and nothing is exported. Exporting does not
      // count as a change to the table.
      if (!ruta.IsEmpty()) ExportarMetaStock(ruta);
      bDirecto = true;
      break;
    }
    default:
      // Ids without a case of their own go to the base class. Of these, only the border commands
      // count as a change, whatever the base class did with them.
      CGridTabla::OnMenuCommand(col, row, section, item);
      bCambio = item >= kBordesOn && item <= kBordeAmbos;
      break;
  }
  // A table another file was opened into holds just what that file does.
  if (bCambio) MarcarModificado(item != kAbrir);
  if (!bDirecto) FinComun();
}

void CListaTick::FinComun() {
  // Removing columns can leave the sort column past the end: with 5 columns and sort column 4,
  // deleting one leaves 4 columns, and 4 >= 4 resets it to -2. Being negative, that value also
  // fails the test below, so nothing is sorted.
  if (m_nColumnaOrden >= GetNumberCols()) m_nColumnaOrden = -2;
  if (m_nOrdenTiempoReal && m_nColumnaOrden >= 0) {
    OrdenarPorColumna(m_nColumnaOrden);
    RedrawAll();
  }
  // Sent after the sort, so the parent hears of the rows in their final order, and sent even when
  // the command changed nothing.
  AvisarPadre(kCodigoCambio);
}

// Two separate marks: m_bCambiosSinGrabar makes PreguntarGuardarCambios ask about the table's own
// file, while the flag of the document concerns the document that holds the table. With bTabla
// false only the document is marked; without a window only the table can be.
void CListaTick::MarcarModificado(bool bTabla) {
  if (bTabla) m_bCambiosSinGrabar = true;
  if (!GetSafeHwnd()) return;
  if (CFrameWnd* marco = GetParentFrame())
    if (CDocument* doc = marco->GetActiveDocument()) doc->SetModifiedFlag(TRUE);
}

// ---- the commands ------------------------------------------------------------------------------------

bool CListaTick::ComandoFila(int nItem, long nFila) {
  // Añadir Fila ignores the clicked row and passes -1, which adds the row at the end. Only an
  // inserted row pushes others down, so only then are the row colours put right, from that row on.
  const long nDonde = nItem == kInsertarFila ? nFila : -1;
  AnadirFila(static_cast<int>(nDonde));
  AvisarPadre(kCodigoCambio);
  m_nUltimaFilaUsada = GetLastUsedRow();
  if (nDonde >= 0) ArreglarColoresFilas(static_cast<int>(nDonde));
  GenerarPtrFilas();
  return true;
}

bool CListaTick::ComandoEliminarFilas() {
  std::vector<long> filas;
  if (GetFilasSeleccionadas(filas) == 0) return false;
  // From the bottom up, so that a deletion does not move the rows still to go. With rows 2 and 5
  // selected, deleting 2 first would turn row 5 into row 4 and the next deletion would hit the
  // wrong one. This relies on the list being in ascending order, as does the use of front() below.
  for (auto it = filas.rbegin(); it != filas.rend(); ++it) {
    // The row is unregistered while it still exists; after DeleteRow the same index would mean the
    // row that followed it.
    DesRegistraFila(static_cast<int>(*it));
    DeleteRow(*it);
  }
  RenumerarCol();
  ArreglarColoresFilas(static_cast<int>(filas.front()));
  m_nUltimaFilaUsada = GetLastUsedRow();
  GenerarPtrFilas();
  ClearSelections();
  return true;
}

bool CListaTick::ComandoAlinear(int nItem) {
  // The selected cells are collected before any is written, so that SetCell does not run in the
  // middle of the grid's own enumeration.
  std::vector<std::pair<int, long>> celdas;
  int c = 0;
  long r = 0;
  for (int ok = EnumFirstSelected(&c, &r); ok == UG_SUCCESS; ok = EnumNextSelected(&c, &r)) celdas.emplace_back(c, r);
  bool bCambio = false;
  for (const auto& [col, fila] : celdas) {
    CUGCell celda;
    if (GetCell(col, fila, &celda) != UG_SUCCESS) continue;
    const short nNueva = Alinear(celda.GetAlignment(), nItem);
    // A cell already aligned this way is skipped, so repeating a command does not mark the
    // document as modified.
    if (nNueva == celda.GetAlignment()) continue;
    celda.SetAlignment(nNueva);
    SetCell(col, fila, &celda);
    bCambio = true;
  }
  RedrawAll();
  return bCambio;
}

bool CListaTick::ComandoCabecera() {
  CStringArray cabeceras;
  const int nCols = GetNumberCols();
  // Column 0, the code column, is kept out of the dialog and put back in front afterwards. With
  // headings A, B, C the user edits B, C; choosing just C gives A, C.
  for (int c = 1; c < nCols; ++c) cabeceras.Add(CString(QuickGetText(c, -1)));
  CStringArray elegidas;
  elegidas.Copy(cabeceras);
  // A refused dialog and an unchanged list both end here, before any member has been touched.
  if (!PonerCabecera(m_aNombresCampos, elegidas) || MismaLista(elegidas, cabeceras)) return false;
  // The code column keeps the heading it has; the fixed text serves only a grid with no columns
  // yet.
  const CString codigo = nCols > 0 ? CString(QuickGetText(0, -1)) : CString("Código");
  m_aCabeceras.Copy(elegidas);
  m_aCabeceras.InsertAt(0, codigo);
  m_aCamposColumnas.Copy(elegidas);
  m_aCamposColumnas.InsertAt(0, codigo);
  // Runs once both lists hold the new columns, and the two calls after it follow the refreshed
  // grid.
  Refrescar();
  GenerarIntColumnas();
  GenerarPtrFilas();
  if (m_nColumnaOrden >= GetNumberCols()) m_nColumnaOrden = -2;
  return true;
}

bool CListaTick::ComandoBuscarSimbolos(long nFilaElegida) {
  if (!m_pTabla) return false;
  m_nIdBusqueda = -1;
  // Only what the user accepted: a dialog that could not run leaves the results of an earlier one.
  if (m_pTabla->SetDialogoBuscarSimbolos(nullptr, 1) != IDOK) return false;
  // The array is borrowed: it is read here and by the methods it is passed to, and this method
  // does not delete it.
  CArrayValorComunic* resultados = m_pTabla->GetResultados();
  if (!resultados || resultados->GetSize() == 0) return false;
  AnadirSimbolosBusqueda(resultados, nFilaElegida);
  return true;
}

void CListaTick::AnadirSimbolosBusqueda(CArrayValorComunic* pResultados, long nFilaElegida) {
  if (!pResultados || pResultados->GetSize() == 0) return;
  // Guarantees at least one row, so that the fallback to the last row below cannot give -1.
  if (GetNumberRows() == 0) AnadirFila(-1);
  // Rows may have gone while the dialog was open: a chosen row that is no longer there was not chosen.
  const bool bElegida = nFilaElegida >= 0 && nFilaElegida < GetNumberRows();
  long nFila = bElegida ? nFilaElegida : GetCurrentRow();
  if (nFila < 0 || nFila >= GetNumberRows()) nFila = GetNumberRows() - 1;
  if (!bElegida && CeldaCodigo(nFila)) {
    // No row was chosen and this one holds a symbol: the results go into a new row below it.
    AnadirFila(nFila + 1 < GetNumberRows() ? static_cast<int>(nFila + 1) : -1);
    // The new row is at nFila + 1 either way. In a table of 10 rows, a symbol in row 4 inserts at
    // 5; one in row 9 finds no row 10 to insert before, so the row is added at the end and becomes
    // 10.
    ++nFila;
  }
  m_nFilaRellenar = static_cast<int>(nFila);
  const long nResultados = pResultados->GetSize();
  m_nRespuestasEsperadas = static_cast<int>(nResultados);
  // The row being filled takes the first symbol, rows inserted below it the others; a table of
  // one row (the typing row) keeps it as the first and gains one at the end.
  long n = nResultados;
  // Three results in a longer table: n stays 3 and the loop inserts two rows below the one being
  // filled. In a table of one row, one is added at the end, n drops to 2 and the loop inserts one,
  // three rows in all. A single result there gives n = 0 and inserts none.
  if (GetNumberRows() <= 1) {
    if (n > 1) AnadirFila(-1);
    --n;
  }
  // A copy of the starting row, for the steps below that must keep referring to it whatever
  // happens to the member.
  const long nRellenar = m_nFilaRellenar;
  for (long i = 0; i < n - 1; ++i) {
    InsertRowSin(nRellenar + 1);
    AsignarTodoFila(static_cast<int>(nRellenar + 1));
  }
  ArreglarColoresFilas(static_cast<int>(nRellenar + 1));
  // A symbol the row held gives way to the first one chosen.
  if (st_celda_codigo* celda = CeldaCodigo(nRellenar)) {
    // Has to come before the results are written, while the cell still holds the symbol to be let
    // go.
    DesRegistraFila(static_cast<int>(nRellenar));
    celda->nPendiente = 1;
  }
  InsertarArrayValoresGrid(pResultados);
  // Once a row, as every row that takes a symbol: the row lets go of it once.
  RegistrarBusqueda(pResultados, 1);
  m_nUltimaFilaUsada = GetLastUsedRow();
  // The table keeps an empty row at its end to type into.
  if (m_nFilaRellenar >= GetNumberRows()) AnadirFila(-1);
  RenumerarCol();
  RedrawAll();
}

bool CListaTick::ComandoAbrir(bool bDesRegistrar) {
  const CString ruta = ElegirFichero(TRUE, "Ficheros de Tablas (*.fgt)|*.fgt||", "fgt");
  bool bAbierta = false;
  if (!ruta.IsEmpty()) {
    // The flag is up only while the file loads, so a later load by another route does not inherit
    // it. The menu command asks for it; DialogoAbrir does not.
    m_bDesRegistrarAlAplicar = bDesRegistrar;
    bAbierta = CargarTabla(ruta) == 1;
    m_bDesRegistrarAlAplicar = false;
  }
  // CargarTabla makes these two calls itself on success; here they also cover a cancelled dialog
  // and a failed load.
  RenumerarCol();
  VerClipo();
  // Opened or cancelled, the table the user works in has the keyboard, as after its tip: the file
  // dialog gives it back to the window that had it before the table was made.
  TecladoEnCodigo();
  return bAbierta;
}

void CListaTick::DialogoAbrir() {
  // This route does not pass through OnMenuCommand, so it marks the document itself, and only if a
  // file was really loaded.
  if (ComandoAbrir(false)) MarcarModificado(false);
}

void CListaTick::ComandoGuardarComo() {
  const CString ruta = ElegirFichero(FALSE, "Ficheros de Tablas (*.fgt)|*.fgt||", "fgt");
  // The table takes the new name only once the file is written: after a failed save it still
  // belongs to its previous file.
  if (!ruta.IsEmpty() && GrabarTabla(ruta) == 1) m_strNombreTabla = ruta;
}

int CListaTick::ColumnaDelMenu(int col, int section) const {
  // A right-click inside the selection leaves the current cell where it was: the column clicked
  // still is the one meant.
  if ((section == UG_GRID || section == UG_TOPHEADING) && col >= 0) return col;
  // A click on a row heading or the corner names no column, so the current one is used.
  return GetCurrentCol();
}

bool CListaTick::ComandoEliminarColumna(int nCol) {
  // Column 0 holds the codes the rows depend on and cannot be deleted; the same test turns away
  // -1, when there is no current column.
  if (nCol <= 0 || nCol >= GetNumberCols()) return false;
  BorrarColumna(nCol);
  return true;
}
