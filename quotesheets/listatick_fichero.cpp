// Table files: the table written as a table file, and a table file read whole into a table image
// that then takes the table's place. A file that cannot be read changes nothing: neither the
// table nor its registrations with the feed.
#include "quotesheets/listatick.h"

#include "base/msgbox.h"
#include "ui/docview/erroresapertura.h"
#include "quotesheets/tablaconticks.h"
#include "quotesheets/tablaenlectura.h"
#include "symbols/campos.h"

#include <exception>

namespace {

using orv::tablas::ImagenTabla;

constexpr char kErrorTabla[] = "Error inesperado al procesar la tabla...";
constexpr char kExtensionTabla[] = ".fgt";
// Where a damaged table file stops being readable: its first block (colours, fonts and cells) or
// its second (order, macros, columns and rows).
constexpr char kParteBloque1[] = "no se pudieron leer sus celdas";
constexpr char kParteBloque2[] = "no se pudieron leer sus macros, columnas y filas";
constexpr short kAlineacionCodigo = UG_ALIGNLEFT | UG_ALIGNVCENTER;
constexpr short kAlineacionEsquina = UG_ALIGNCENTER;
constexpr COLORREF kFondoEsquina = 0xFFFFFF;
constexpr int kAnchoLateral = 30;
constexpr LONG kPesoResaltado = 700;

// A highlighted cell (its fade counts down from 3) is written with the colours it had before.
bool Resaltada(const CUGCell* pCelda) {
  return pCelda && pCelda->m_nCuentaAtras >= 1 && pCelda->m_nCuentaAtras <= 3;
}

}  // namespace

// ---- writing -------------------------------------------------------------------------------------

void CListaTick::Serialize(CArchive& ar) {
  m_bFicheroCorrecto = false;
  if (ar.IsStoring()) {
    try {
      EscribirBloque1(ar);
      EscribirBloque2(ar);
    } catch (CException* e) {
      e->Delete();
      AfxMessageBox(kErrorTabla, MB_OK);
      return;
    }
    m_bFicheroCorrecto = true;
    AvisarPadre(kCodigoCambio);
    QuickSetAlignment(-1, -1, kAlineacionEsquina);
    return;
  }

  ImagenTabla imagen;
  // A table file says which file and where it stops being readable; a table inside a chart or
  // handed over in memory has no file to name.
  const char* parte = kParteBloque1;
  const auto avisar = [&]() {
    const CString* archivo = orv::tablas::ArchivoEnLectura();
    if (!archivo) AfxMessageBox(kErrorTabla, MB_OK);
    else AfxMessageBox(orv::TextoErrorApertura(*archivo, orv::FalloApertura::Danado, kExtensionTabla, parte),
                       MB_OK | MB_ICONEXCLAMATION);
  };
  try {
    orv::tablas::LeerBloque1(ar, imagen);
    parte = kParteBloque2;
    orv::tablas::LeerBloque2(ar, imagen);
  } catch (CException* e) {
    e->Delete();
    avisar();
    return;
  } catch (const std::exception&) {
    avisar();
    return;
  }
  if (m_bDesRegistrarAlAplicar) DesRegistraTabla();
  // Nothing is painted until the table has taken the whole file.
  const BOOL bActualizar = IsUpdateEnabled();
  EnableUpdate(FALSE);
  AplicarBloque1(imagen, RellenarDesdeFichero(imagen.strConsulta));
  // Decided again: the feed may have changed its state while the first block was applied.
  AplicarBloque2(imagen, RellenarDesdeFichero(imagen.strConsulta));
  EnableUpdate(bActualizar);
  RedrawAll();
  m_bFicheroCorrecto = true;
  // The stored macros are asked for once the table has taken the whole file.
  CrearMacrosFichero(imagen.macros);
}

// The first block alone: read whole before the table takes it (a damaged block throws to the
// caller and changes nothing).
void CListaTick::Serialize2(CArchive& ar) {
  if (ar.IsStoring()) {
    EscribirBloque1(ar);
    return;
  }
  ImagenTabla imagen;
  orv::tablas::LeerBloque1(ar, imagen);
  AplicarBloque1(imagen, RellenarDesdeFichero(imagen.strConsulta));
}

// Throws to the caller on a damaged record, before any record is asked for as a macro.
void CListaTick::CargarMacrosVba(CArchive& ar) {
  CrearMacrosFichero(orv::tablas::LeerMacros(ar));
}

void CListaTick::EscribirBloque1(CArchive& ar) {
  const int nCols = GetNumberCols();
  const long nFilas = GetNumberRows();
  ar << orv::tablas::kVersionFichero;
  ar << m_crFondoCeldas << m_crFondoCabeceras << m_crFondoCodigo << m_crFondosCodigo << m_crFondoLateral
     << m_crFuenteGrid << m_crSube << m_crBaja << m_crColor1 << m_crColor2;
  ar << nCols << static_cast<int>(nFilas);
  ar << m_strConsultaFija;
  ar << m_crFuenteCabecera;
  orv::tablas::EscribirLogFont(ar, m_lfCabecera);
  orv::tablas::EscribirLogFont(ar, GetFuenteGrid());
  CUGCell celda;
  for (long r = -1; r < nFilas; ++r) {
    for (int c = -1; c < nCols; ++c) {
      GetCell(c, r, &celda);
      const CUGCell* pGuardada = GetStoredCell(c, r);
      COLORREF fondo = celda.GetBackColor();
      COLORREF texto = celda.GetTextColor();
      if (Resaltada(pGuardada)) {
        fondo = pGuardada->m_crFondoGuardado;
        texto = pGuardada->m_crTextoGuardado;
      }
      ar << c << static_cast<int>(r) << fondo << texto << static_cast<int>(celda.GetAlignment());
      ar << CString(celda.GetText());
    }
  }
  ar << (GetExcelBorders() ? 1 : 0) << GetBorderMode();
}

void CListaTick::EscribirBloque2(CArchive& ar) {
  const int nCols = GetNumberCols();
  const long nFilas = GetNumberRows();
  ar << m_nColumnaOrden << m_nAscendente << m_nOrdenTiempoReal << m_nModos << m_nReservado;
  GuardarMacrosVba(ar);
  const int nMapa = static_cast<int>(m_aMapaColumnas.GetSize());
  ar << nMapa;
  for (int i = 0; i < nMapa; ++i) ar << static_cast<unsigned int>(m_aMapaColumnas[i]);
  ar << GetTH_Height();
  for (int c = 0; c < nCols; ++c) ar << AnchoGuardado(c);
  for (long r = -1; r < nFilas; ++r) {
    const st_celda_codigo* pCodigo = r >= 0 ? CeldaCodigo(r) : nullptr;
    ar << (pCodigo ? 1 : 0);
    if (pCodigo) ar.Write(&pCodigo->valor, sizeof pCodigo->valor);
    orv::tablas::EscribirTextoCodigo(ar, QuickGetText(0, r));
    ar << GetRowHeight(r);
  }
}

// ---- reading -------------------------------------------------------------------------------------

bool CListaTick::RellenarDesdeFichero(const CString& strConsulta) {
  return strConsulta.IsEmpty() || !m_pTabla || m_pTabla->GetConectado() == 0;
}

void CListaTick::QuitarFlechaOrden(int nCol) {
  if (nCol < 0 || nCol >= GetNumberCols()) return;
  QuickSetCellType(nCol, -1, UGCT_NORMAL);
  QuickSetCellTypeEx(nCol, -1, 0);
}

void CListaTick::AplicarBloque1(const ImagenTabla& imagen, bool bRellenar) {
  Limpiar();
  const COLORREF* colores = imagen.colores;
  if (imagen.TieneTodosColores()) {
    m_crFondoCeldas = colores[ImagenTabla::kFondoCeldas];
    m_crFondoCabeceras = colores[ImagenTabla::kFondoCabeceras];
    m_crFondoCodigo = colores[ImagenTabla::kFondoCabeceraCodigo];
    m_crFondosCodigo = colores[ImagenTabla::kFondoCodigo];
    m_crFondoLateral = colores[ImagenTabla::kFondoLateral];
    m_crFuenteGrid = colores[ImagenTabla::kTextoDatos];
  }
  if (imagen.TieneColores()) {
    m_crSube = colores[ImagenTabla::kSube];
    m_crBaja = colores[ImagenTabla::kBaja];
    m_crColor1 = colores[ImagenTabla::kPar];
    m_crColor2 = colores[ImagenTabla::kImpar];
  }
  m_nFilasFichero = imagen.nFilas;
  m_strConsultaFija = imagen.strConsulta;
  m_crFuenteCabecera = imagen.crTextoCabecera;

  const int nCols = imagen.nColumnas;
  SetNumberCols(nCols, FALSE);
  if (bRellenar) SetNumberRows(imagen.nFilas, FALSE);
  m_aLargoColumna.clear();
  m_aAnchoPropio.clear();

  if (imagen.lfDatos.lfFaceName[0] != '\0') {
    SetDefFont(imagen.lfDatos);
    m_lfGrid = imagen.lfDatos;
    m_lfResaltado = imagen.lfDatos;
  }
  m_lfResaltado.lfWeight = kPesoResaltado;
  if (imagen.lfCabecera.lfFaceName[0] != '\0') m_lfCabecera = imagen.lfCabecera;

  if (nCols > 0) {
    CUGCell defecto;
    GetColDefault(0, &defecto);
    defecto.SetAlignment(kAlineacionCodigo);
    SetColDefault(0, &defecto);
  }
  for (int c = 1; c < nCols; ++c) QuickSetFont(c, -1, m_lfCabecera);

  // Each record goes to the cell of its place in the file; rows the grid does not have (the
  // fixed query fills the table) take nothing.
  const long nFilasGrid = GetNumberRows();
  for (int r = -1; r < imagen.nFilas && r < nFilasGrid; ++r) {
    for (int c = -1; c < nCols; ++c) {
      CUGCell* pCelda = GetStoredCell(c, r);
      if (!pCelda) continue;
      const orv::tablas::CeldaFichero& registro = imagen.Celda(c, r);
      pCelda->m_nCuentaAtras = 0;
      pCelda->m_crTextoGuardado = registro.texto;
      pCelda->m_crFondoGuardado = registro.fondo;
      pCelda->SetTextColor(registro.texto);
      pCelda->SetBackColor(registro.fondo);
      pCelda->SetAlignment(static_cast<short>(registro.alineacion));
      if (bRellenar || r == -1) pCelda->SetText(registro.strTexto);
    }
  }

  if (imagen.TieneTodosColores()) {
    EnableExcelBorders(imagen.nBordesExcel == 1);
    // The mode is kept also under spreadsheet-style borders, where it shows once they are off.
    switch (imagen.nModoBordes) {
      case UG_BORDER_NONE: SetBorderMode(UG_BORDER_NONE); break;
      case UG_BORDER_VERTICAL: SetBorderMode(UG_BORDER_VERTICAL); break;
      case UG_BORDER_HORIZONTAL: SetBorderMode(UG_BORDER_HORIZONTAL); break;
      default: SetBorderMode(UG_BORDER_BOTH); break;
    }
  }
}

void CListaTick::AplicarBloque2(const ImagenTabla& imagen, bool bRellenar) {
  const int nCols = GetNumberCols();
  QuitarFlechaOrden(m_nColumnaOrden);
  // A sort column the table does not have sorts nothing.
  m_nColumnaOrden = (imagen.nColumnaOrden >= 0 && imagen.nColumnaOrden < nCols) ? imagen.nColumnaOrden : -2;
  m_nAscendente = imagen.nAscendente;
  m_nOrdenTiempoReal = imagen.nOrdenTiempoReal;
  m_nModos = imagen.nModos;
  m_nReservado = imagen.nReservado;

  m_aMapaColumnas.RemoveAll();
  QuitarFlechaOrden(m_nColumnaOrden);
  if (m_nColumnaOrden >= 0) {
    QuickSetCellType(m_nColumnaOrden, -1, m_nTipoFlecha);
    QuickSetCellTypeEx(m_nColumnaOrden, -1, m_nAscendente ? UGCT_SORTARROWUP : UGCT_SORTARROWDOWN);
  }

  m_aMapaColumnas.SetSize(kTamanoMapa);
  for (int i = 0; i < kTamanoMapa; ++i) m_aMapaColumnas[i] = 0;
  m_nTamanoMapa = kTamanoMapa;
  for (std::size_t i = 0; i < imagen.mapa.size(); ++i) m_aMapaColumnas[static_cast<INT_PTR>(i)] = imagen.mapa[i];

  // The headings are named from the map: a column shows the name of the first field mapped to it.
  {
    CAdmCampos campos(CTablaConTicks::RutaCampos());
    for (int c = 1; c < nCols; ++c) {
      CString nombre;
      for (int i = 0; i < kTamanoMapa; ++i) {
        if (static_cast<int>(m_aMapaColumnas[i]) == c) {
          nombre = campos.GetNombreCampo(i + 1);
          break;
        }
      }
      QuickSetText(c, -1, nombre);
    }
  }
  SetTH_Height(imagen.nAltoCabecera);
  for (int c = 0; c < nCols; ++c) SetColWidth(c, imagen.anchos[static_cast<std::size_t>(c)]);
  m_aCamposColumnas.RemoveAll();
  for (int c = 0; c < nCols; ++c) m_aCamposColumnas.Add(CString(QuickGetText(c, -1)));

  CArrayValorComunic simbolos;
  const long nFilasGrid = GetNumberRows();
  for (int r = -1; r < imagen.nFilas; ++r) {
    const orv::tablas::FilaFichero& fila = imagen.filas[static_cast<std::size_t>(r + 1)];
    const bool bEnGrid = bRellenar && r >= 0 && r < nFilasGrid;
    if (fila.bSimbolo) {
      simbolos.Add(fila.valor);
      if (bEnGrid) PonerCeldaCodigo(r, st_celda_codigo{fila.valor, 0, 1});
    }
    if (bEnGrid) QuickSetText(0, r, fila.strTexto);
    // The heading row's height only passes through the default row height.
    if (r >= 0 && r < nFilasGrid) SetRowHeight(r, fila.nAlto);
    SetDefRowHeight(fila.nAlto);
  }

  QuickSetAlignment(-1, -1, kAlineacionEsquina);
  QuickSetText(-1, -1, "Menú");
  SetSH_Width(kAnchoLateral);
  // With every font and heading in place, each heading reads whole (a width read from the file
  // may be narrower than its heading in the fonts the table shows).
  for (int c = 0; c < nCols; ++c) EnsancharParaCabecera(c);
  // The stored values show as a tick shows them from the first paint: number fields in the
  // display form, every column as wide as its widest value (the file keeps its own widths).
  TiposColumnas();
  if (bRellenar) AnchoParaCeldas();
  QuickSetBackColor(-1, -1, kFondoEsquina);
  // The grid lays its columns out anew.
  AppendCol();
  DeleteCol(GetNumberCols() - 1);
  ClearSelections();

  if (!bRellenar) {
    // The fixed query fills the table, from one empty row as setting a query does.
    if (GetNumberRows() == 0) AnadirFila(-1);
    RunConsulta();
  } else {
    RegistrarBusqueda(&simbolos, 1);
    GenerarPtrFilas();
    ReCalcular();
    RenumerarCol();
  }

  m_nUltimaFilaUsada = GetLastUsedRow();
  SetOrdenInicial(m_nColumnaOrden, static_cast<int>(m_nUltimaFilaUsada));
  AvisarPadre(kCodigoCambio);
  QuickSetAlignment(-1, -1, kAlineacionEsquina);
}
