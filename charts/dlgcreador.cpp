/*
 * Lets the user pick a catalog calculation with its parameters and the series it runs on, or a
 * symbol with its compression, and leaves the result in each dialog's m_Eleccion. In the
 * calculation dialog, choosing an item rebuilds m_Filas from the catalog, the edit box and the
 * option list change the selected row, and OnOK turns the rows into variants. In the series
 * dialog, typing refilters the symbol list, and OnOK takes the selected row or else resolves the
 * typed text. Rows and combo entries are matched by position with m_Filas, m_Destinos and m_Lista,
 * so each control and its vector must keep the same order. m_bMostrando silences the calculation
 * dialog's handlers while the code itself changes the controls.
 */
#include "charts/dlgcreador.h"

#include "base/collate.h"
#include "base/fields.h"
#include "base/msgbox.h"
#include "catalogs/admcatalogo.h"
#include "charts/recursoscharts.h"
#include "symbols/simbolos.h"
#include "symbols/simbolotecleado.h"
#include "ui/controls/controls.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/limitesparametro.h"
#include "yrbcore/parametros.h"
#include "yrbcore/tipos.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

using orv::kHijo;
using orv::kSinId;
constexpr DWORD kEtiqueta = kHijo | SS_LEFT;
constexpr DWORD kCampo = kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// LBS_NOTIFY makes the list report selection changes, which OnElemento and OnParametro depend on.
// LBS_SORT must stay out: several lists are read by row position.
constexpr DWORD kLista = kHijo | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
// Without CBS_SORT the entries keep the order in which they are added, so a combo index can serve
// as an index into m_Destinos or kCamposPrecio.
constexpr DWORD kDesplegable = kHijo | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kBoton = kHijo | WS_TABSTOP;

// The three calculation dialogs share their controls, in tab order. The description box holds six
// lines: the longest description, a market-breadth indicator's with its note, takes five.
orv::DialogTemplate PlantillaCalculo(const char* titulo, const char* elementos) {
  // The rectangle of a drop-down combo includes its opened list, which is why the option and
  // series combos reach down over the controls below them.
  return orv::ModalDialogTemplate(titulo, CRect(0, 0, 320, 252),
                 {
                     {"Static", kSinId, elementos, CRect(7, 7, 150, 15), kEtiqueta, 0},
                     {"ListBox", IDC_CRE_ELEMENTOS, "", CRect(7, 17, 150, 206), kLista, 0},
                     {"Static", IDC_CRE_DESCRIPCION, "", CRect(158, 7, 313, 55), kEtiqueta, 0},
                     {"Static", kSinId, "&Parámetros:", CRect(158, 59, 313, 67), kEtiqueta, 0},
                     {"ListBox", IDC_CRE_PARAMETROS, "", CRect(158, 69, 313, 141), kLista, 0},
                     {"Static", kSinId, "&Valor:", CRect(158, 147, 190, 155), kEtiqueta, 0},
                     {"Edit", IDC_CRE_VALOR, "", CRect(192, 145, 313, 157), kCampo, 0},
                     {"ComboBox", IDC_CRE_OPCIONES, "", CRect(192, 161, 313, 236), kDesplegable, 0},
                     {"Static", IDC_CRE_LIMITES, "", CRect(158, 177, 313, 185), kEtiqueta, 0},
                     {"Static", kSinId, "&Calcular sobre:", CRect(158, 191, 313, 199), kEtiqueta, 0},
                     {"ComboBox", IDC_CRE_SERIE, "", CRect(158, 201, 313, 276), kDesplegable, 0},
                     {"Button", IDOK, "&Aceptar", CRect(206, 232, 258, 246), kBoton | BS_DEFPUSHBUTTON, 0},
                     {"Button", IDCANCEL, "&Cancelar", CRect(261, 232, 313, 246), kBoton | BS_PUSHBUTTON, 0},
                 });
}

orv::DialogTemplate PlantillaSerie() {
  return orv::ModalDialogTemplate("Insertar serie de precios", CRect(0, 0, 260, 200),
                 {
                     {"Static", kSinId, "&Símbolo (código o nombre):", CRect(7, 7, 253, 15), kEtiqueta, 0},
                     {"Edit", IDC_SER_TEXTO, "", CRect(7, 17, 253, 29), kCampo, 0},
                     {"ListBox", IDC_SER_SIMBOLOS, "", CRect(7, 33, 253, 130), kLista, 0},
                     {"Static", kSinId, "C&ompresión:", CRect(7, 138, 60, 146), kEtiqueta, 0},
                     {"ComboBox", IDC_SER_COMPRESION, "", CRect(62, 136, 150, 200), kDesplegable, 0},
                     {"Static", kSinId, "&Unidades:", CRect(158, 138, 200, 146), kEtiqueta, 0},
                     {"Edit", IDC_SER_UNIDADES, "", CRect(202, 136, 253, 148), kCampo, 0},
                     {"Static", IDC_SER_DIAS, "", CRect(7, 156, 253, 164), kEtiqueta, 0},
                     {"Button", IDOK, "&Aceptar", CRect(146, 180, 198, 194), kBoton | BS_DEFPUSHBUTTON, 0},
                     {"Button", IDCANCEL, "&Cancelar", CRect(201, 180, 253, 194), kBoton | BS_PUSHBUTTON, 0},
                 });
}

// The three calculation dialogs differ here in title and list label alone. Which catalog items
// they show depends on the LISTA_CATALOGO given to the constructor, not on the dialog identifier.
const orv::ResourceRegistration kRecursos(orv::charts::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  t.AddDialog(IDD_CRE_INDICADOR, PlantillaCalculo("Insertar indicador", "&Indicadores:"));
  t.AddDialog(IDD_CRE_ESTUDIO, PlantillaCalculo("Insertar estudio", "&Estudios:"));
  t.AddDialog(IDD_CRE_SISTEMA, PlantillaCalculo("Insertar sistema", "&Sistemas:"));
  t.AddDialog(IDD_CRE_SERIE, PlantillaSerie());
});

// What an empty list of systems or studies says.
constexpr const char* kSinSistemas =
    "No hay sistemas en el catálogo. Cree uno con «Crear sistema con Visual Basic» o incorpore sus proyectos con "
    "«Incorporar nuevos proyectos VBA» (menú Programación).";
constexpr const char* kSinEstudios =
    "No hay estudios en el catálogo. Cree uno con «Crear estudio con Visual Basic» o incorpore sus proyectos con "
    "«Incorporar nuevos proyectos VBA» (menú Programación).";

// A further source input: the option that asks for a symbol, what its row shows while it has no
// source, and what the description then says.
constexpr const char* kOtroSimbolo = "Otro símbolo…";
constexpr const char* kSinElegir = "(sin elegir)";
constexpr const char* kElijaFuente = "Elija en «%s» con qué serie se compara.";

// What a market-breadth indicator needs, said where the chosen series lacks it.
constexpr const char* kNecesitaAmplitud =
    "Necesita una serie de amplitud de mercado: valores que suben y que bajan y el volumen de cada grupo.";
constexpr const char* kSinAmplitud =
    "«%s» se calcula sobre una serie de amplitud de mercado: los valores que suben y los que bajan y el volumen "
    "de cada grupo. «%s» es una serie de precios y no los tiene.\n\nElija en «Calcular sobre» una serie de "
    "amplitud, o abra un gráfico de un índice de amplitud de mercado e inserte allí el indicador.";

// The price fields a price parameter chooses from (the date and the time are no prices).
struct tagCAMPO_PRECIO {
  int codigo;
  const char* nombre;
};
// A price row stores an index into this table, and the option combo is filled in the same order.
// The catalog and the resulting value use codigo instead, so reordering is harmless but the two
// numbers must not be mixed.
constexpr tagCAMPO_PRECIO kCamposPrecio[] = {
    {CAMPO_CIERRE, "Cierre"},     {CAMPO_MAXIMO, "Máximo"},   {CAMPO_MINIMO, "Mínimo"},
    {CAMPO_APERTURA, "Apertura"}, {CAMPO_VOLUMEN, "Volumen"}, {CAMPO_INTERES_ABIERTO, "Interés abierto"},
    {CAMPO_CENTRO, "Centro"},     {CAMPO_MEDIA, "Media"},
};

// The compression kinds of each kind of series.
struct tagCOMPRESION {
  int tipo;
  const char* nombre;
};
constexpr tagCOMPRESION kCompresionesIntradia[] = {{COMPRESION_MINUTOS, "Minutos"}};
// The first entry is the one selected when the requested compression is not in the table.
constexpr tagCOMPRESION kCompresionesDiarias[] = {
    {COMPRESION_DIAS, "Diaria"}, {COMPRESION_SEMANAS, "Semanal"}, {COMPRESION_MESES, "Mensual"}};
// Upper limit of the units box, inclusive: 1440 minutes are 24 hours.
constexpr int kMaxMinutos = 1440;

// Names a fixed compression, which may be one the dialog does not offer for choice. That is why
// ticks are handled here though neither table has them; an unknown kind gives an empty name.
CString NombreCompresion(int tipo) {
  for (const tagCOMPRESION& c : kCompresionesIntradia)
    if (c.tipo == tipo) return c.nombre;
  for (const tagCOMPRESION& c : kCompresionesDiarias)
    if (c.tipo == tipo) return c.nombre;
  return tipo == COMPRESION_TICKS ? "Ticks" : "";
}

// A number as the user reads it: a decimal comma, no exponent for the usual sizes.
CString TextoNumero(double v) {
  CString t;
  // Ten significant digits: 0.5 gives "0,5", while values from about 1e10 on switch to an
  // exponent. LeerNumero accepts the comma written here, so a default can be read back unchanged
  // in form.
  t.Format("%.10g", v);
  t.Replace('.', ',');
  return t;
}

// Reads a number typed with a decimal comma or point, with spaces around it; FALSE when the text
// is not a number (or not a finite one).
BOOL LeerNumero(CString texto, double& v) {
  texto.Trim();
  if (texto.IsEmpty()) return FALSE;
  // There are no thousands separators: "12,5" becomes 12.5, "1.234" is read as 1.234, and
  // "1.234,5" turns into "1.234.5" and is refused.
  texto.Replace(',', '.');
  char* fin = nullptr;
  const char* inicio = texto;
  v = orv::StrToD(inicio, &fin);
  // Something must have been read and nothing may be left over, so "12abc" fails. v may already
  // have been overwritten when the result is FALSE; callers must test the result first.
  return fin != inicio && *fin == '\0' && std::isfinite(v) ? TRUE : FALSE;
}

// A symbol as the series dialog lists it.
CString NombreSimbolo(const tagSIMBOLO& s) { return orv::GetTextField(s.Codigo) + " - " + orv::GetTextField(s.Nombre); }

BOOL EsEntero(BYTE tipo) { return tipo == PARAM_TIPO_LONG || tipo == PARAM_TIPO_INTEGER ? TRUE : FALSE; }

template <class T>
T* Control(const CWnd* dlg, UINT id) {
  // Gives null both when the control does not exist and when it is of another class, so callers
  // check the pointer before using it.
  return dynamic_cast<T*>(dlg->GetDlgItem(static_cast<int>(id)));
}

}  // namespace

// ---- CDlgInsertarCalculo ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgInsertarCalculo, CDialog)

BEGIN_MESSAGE_MAP(CDlgInsertarCalculo, CDialog)
  ON_LBN_SELCHANGE(IDC_CRE_ELEMENTOS, &CDlgInsertarCalculo::OnElemento)
  ON_LBN_SELCHANGE(IDC_CRE_PARAMETROS, &CDlgInsertarCalculo::OnParametro)
  ON_EN_CHANGE(IDC_CRE_VALOR, &CDlgInsertarCalculo::OnValor)
  ON_CBN_SELCHANGE(IDC_CRE_OPCIONES, &CDlgInsertarCalculo::OnOpcion)
  ON_CBN_SELENDOK(IDC_CRE_OPCIONES, &CDlgInsertarCalculo::OnOpcionElegida)
  ON_CBN_SELCHANGE(IDC_CRE_SERIE, &CDlgInsertarCalculo::OnSerie)
END_MESSAGE_MAP()

CDlgInsertarCalculo::CDlgInsertarCalculo(UINT nIdDialogo, CAdmCatalogo* pCatalogo, LISTA_CATALOGO lista,
                                         std::vector<tagDESTINO_CALCULO> destinos, CWnd* pParent)
    : CDialog(nIdDialogo, pParent), m_pCatalogo(pCatalogo), m_nLista(lista), m_Destinos(std::move(destinos)) {}

CDlgInsertarCalculo::~CDlgInsertarCalculo() = default;

BOOL CDlgInsertarCalculo::OnInitDialog() {
  CDialog::OnInitDialog();
  // Raised while the lists are filled, so that no handler reacts to a half-built dialog.
  m_bMostrando = true;
  CListBox* elementos = Control<CListBox>(this, IDC_CRE_ELEMENTOS);
  if (elementos != nullptr && m_pCatalogo != nullptr) {
    // By name in Spanish order, as the user looks for them ("Índice ..." among the I's).
    std::vector<std::pair<CString, long>> items;
    for (INT_PTR i = 0; i < m_pCatalogo->GetItemCount(); ++i) {
      const tagITEMCATALOGO* item = m_pCatalogo->GetItemAt(i);
      if (item != nullptr && ItemEnLista(*item, m_nLista)) items.emplace_back(NombreItemVisible(*item), item->Id);
    }
    // A stable sort keeps items with equal names in catalog order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return orv::CollateLess(a.first, b.first); });
    for (const auto& [nombre, id] : items) {
      const int n = elementos->AddString(nombre);
      // The list is sorted by name, so a row number says nothing about the catalog. The identifier
      // travels with the row and ItemElegido reads it back.
      elementos->SetItemData(n, static_cast<DWORD_PTR>(id));
    }
    if (!items.empty()) elementos->SetCurSel(0);
  }
  if (CComboBox* series = Control<CComboBox>(this, IDC_CRE_SERIE)) {
    // Entry i of the combo is m_Destinos[i]; DestinoElegido and OnOK rely on it.
    for (const tagDESTINO_CALCULO& d : m_Destinos) series->AddString(d.nombre);
    if (!m_Destinos.empty()) series->SetCurSel(0);
  }
  m_bMostrando = false;
  // Comes after the series combo has its selection, because the default further sources are worked
  // out from the chosen series.
  CargarParametros(ItemElegido());
  // An empty list says where the user's own items come from.
  if (elementos != nullptr && elementos->GetCount() == 0) {
    // Must follow CargarParametros, which writes the description itself and would blank this text.
    if (m_nLista == LISTA_SISTEMAS)
      SetDlgItemText(IDC_CRE_DESCRIPCION, kSinSistemas);
    else if (m_nLista == LISTA_ESTUDIOS)
      SetDlgItemText(IDC_CRE_DESCRIPCION, kSinEstudios);
  }
  return TRUE;
}

// Gives the catalog identifier of the selected row, or -1 when there is no list or no selection.
// Callers treat a negative value as "nothing chosen".
long CDlgInsertarCalculo::ItemElegido() {
  CListBox* elementos = Control<CListBox>(this, IDC_CRE_ELEMENTOS);
  if (elementos == nullptr) return -1;
  const int n = elementos->GetCurSel();
  return n < 0 ? -1 : static_cast<long>(elementos->GetItemData(n));
}

// Separates the rows answered from the option combo (a price field or a further source) from those
// typed in the edit box. MostrarParametro enables one control or the other by it, and OnOK uses it
// to send the focus to the right one.
BOOL CDlgInsertarCalculo::EsOpcion(const tagFILA& fila) const {
  return fila.tipo == PARAM_TIPO_PRICE || fila.tipo == PARAM_TIPO_DATAIDENTIFIER ? TRUE : FALSE;
}

// Rebuilds the rows from the catalog's defaults, so what was entered for the previous item is
// dropped. A negative identifier leaves no rows, an empty description and both value controls
// disabled.
void CDlgInsertarCalculo::CargarParametros(long lId) {
  m_Filas.clear();
  m_nTotalParametros = 0;
  CString descripcion;
  if (lId >= 0 && m_pCatalogo != nullptr) {
    CParametros lista(1);
    m_pCatalogo->GetParam(lId, &lista, PARAM_DES_CUALQUIERA, PARAM_TIPO_CUALQUIERA);
    // Counts the source and the output lines too, since OnOK sizes its list of values from it.
    m_nTotalParametros = static_cast<int>(lista.GetSize());
    // The first parameter is the source chosen below; output lines are not the user's.
    for (int i = 1; i < m_nTotalParametros; ++i) {
      const tagPARAMETRO& p = lista[i];
      // Skipped outputs leave gaps in nPosicion. With source, number, output, number the rows hold
      // positions 1 and 3, and OnOK leaves the value in between marked as omitted.
      if (p.DesFormal == PARAM_DES_SALIDA) continue;
      tagFILA f;
      f.nPosicion = i;
      f.nombre = p.GetNombre();
      f.tipo = p.Tipo;
      f.inferior = p.LimInferior;
      f.superior = p.LimSuperior;
      if (p.Tipo == PARAM_TIPO_DATAIDENTIFIER) {
        f.opcion = -1;  // below: another series than the one it is calculated on
      } else if (p.Tipo == PARAM_TIPO_PRICE) {
        // The default is a field code, so it is looked up in the table to get the row's index. A
        // code that is not there leaves the option at its initial value.
        const int codigo = static_cast<int>(NumeroDeVariant(p.Predeterminado));
        for (int k = 0; k < static_cast<int>(std::size(kCamposPrecio)); ++k)
          if (kCamposPrecio[k].codigo == codigo) f.opcion = k;
      } else if (p.Tipo == PARAM_TIPO_STRING) {
        // Converts into a temporary so the catalog's default keeps its own type. VariantClear then
        // frees the string that the conversion allocated.
        VARIANT t;
        VariantInit(&t);
        if (SUCCEEDED(VariantChangeType(&t, &p.Predeterminado, 0, VT_BSTR)))
          f.texto = orv::Utf8FromBstr(t.bstrVal).c_str();
        VariantClear(&t);
      } else {
        f.texto = TextoNumero(NumeroDeVariant(p.Predeterminado));
      }
      m_Filas.push_back(f);
    }
    // Has to run before Descripcion, which adds a notice for a row still without a source.
    FuentesPorDefecto();
    descripcion = Descripcion(lId);
  }
  m_bMostrando = true;
  SetDlgItemText(IDC_CRE_DESCRIPCION, descripcion);
  if (CListBox* parametros = Control<CListBox>(this, IDC_CRE_PARAMETROS)) {
    parametros->ResetContent();
    for (const tagFILA& f : m_Filas) parametros->AddString(LineaParametro(f));
    if (!m_Filas.empty()) parametros->SetCurSel(0);
  }
  m_bMostrando = false;
  // Called with the flag already lowered, because m_bMostrando is a plain switch and not a
  // counter: MostrarParametro and RenovarLinea both leave it false. A caller that still needs it
  // afterwards must raise it again, as OnSerie does.
  MostrarParametro();
}

// Builds the list text as "name: value". For a further source, opcion has three cases: an index
// into m_Destinos, kOpcionSimbolo for the symbol kept in the row itself, or another negative value
// for none chosen.
CString CDlgInsertarCalculo::LineaParametro(const tagFILA& fila) const {
  CString valor;
  if (fila.tipo == PARAM_TIPO_PRICE)
    valor = fila.opcion >= 0 ? kCamposPrecio[fila.opcion].nombre : "";
  else if (fila.tipo == PARAM_TIPO_DATAIDENTIFIER)
    valor = fila.opcion >= 0                 ? m_Destinos[static_cast<std::size_t>(fila.opcion)].nombre
            : fila.opcion == kOpcionSimbolo ? fila.serie.nombre
                                             : CString(kSinElegir);
  else
    valor = fila.texto;
  return fila.nombre + ": " + valor;
}

// Loads the selected row into the controls below the list. The option combo and the edit box are
// never enabled together, and with no row selected both are emptied and disabled.
void CDlgInsertarCalculo::MostrarParametro() {
  CListBox* parametros = Control<CListBox>(this, IDC_CRE_PARAMETROS);
  CComboBox* opciones = Control<CComboBox>(this, IDC_CRE_OPCIONES);
  CWnd* valor = GetDlgItem(static_cast<int>(IDC_CRE_VALOR));
  const int n = parametros != nullptr ? parametros->GetCurSel() : -1;
  const tagFILA* fila = n >= 0 && n < static_cast<int>(m_Filas.size()) ? &m_Filas[static_cast<std::size_t>(n)] : nullptr;
  m_bMostrando = true;
  CString limites;
  if (opciones != nullptr) {
    opciones->ResetContent();
    if (fila != nullptr && fila->tipo == PARAM_TIPO_PRICE) {
      for (const tagCAMPO_PRECIO& c : kCamposPrecio) opciones->AddString(c.nombre);
    } else if (fila != nullptr && fila->tipo == PARAM_TIPO_DATAIDENTIFIER) {
      // The order of these entries is what IndiceSimbolo and IndiceOtroSimbolo compute:
      // destinations first, then the row's own symbol if it has one, then the entry that asks for
      // another. Change all three places together.
      for (const tagDESTINO_CALCULO& d : m_Destinos) opciones->AddString(d.nombre);
      if (IndiceSimbolo(*fila) >= 0) opciones->AddString(fila->serie.nombre);
      if (IndiceOtroSimbolo(*fila) >= 0) opciones->AddString(kOtroSimbolo);
    }
    // An index of -1 clears the combo's selection. kOpcionSimbolo is a marker and not a position,
    // so it is translated before use.
    int actual = fila != nullptr && EsOpcion(*fila) ? fila->opcion : -1;
    if (fila != nullptr && fila->tipo == PARAM_TIPO_DATAIDENTIFIER && fila->opcion == kOpcionSimbolo)
      actual = IndiceSimbolo(*fila);
    opciones->SetCurSel(actual);
    opciones->EnableWindow(fila != nullptr && EsOpcion(*fila));
  }
  if (valor != nullptr) {
    // Setting the text can raise the edit box's change notification; with m_bMostrando on, OnValor
    // ignores it and does not rewrite the row.
    valor->SetWindowText(fila != nullptr && !EsOpcion(*fila) ? fila->texto : CString());
    valor->EnableWindow(fila != nullptr && !EsOpcion(*fila));
  }
  // Limits count only when the upper one is greater than the lower one. Equal limits, such as 0
  // and 0, mean no range, and LeerFila applies the same test.
  if (fila != nullptr && !EsOpcion(*fila) && fila->tipo != PARAM_TIPO_STRING && fila->superior > fila->inferior)
    limites = "Entre " + TextoNumero(fila->inferior) + " y " + TextoNumero(fila->superior);
  SetDlgItemText(IDC_CRE_LIMITES, limites);
  m_bMostrando = false;
  Habilitar();
}

// Accepting needs a calculation and a series, nothing more. Wrong parameter values do not disable
// the button; OnOK reports them with the reason.
void CDlgInsertarCalculo::Habilitar() {
  CComboBox* series = Control<CComboBox>(this, IDC_CRE_SERIE);
  const BOOL listo = ItemElegido() >= 0 && series != nullptr && series->GetCurSel() >= 0;
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(listo);
}

void CDlgInsertarCalculo::OnElemento() {
  if (!m_bMostrando) CargarParametros(ItemElegido());
}

void CDlgInsertarCalculo::OnParametro() {
  if (!m_bMostrando) MostrarParametro();
}

// Keeps the text exactly as typed, even if it is not yet a number, since a half-typed value such
// as "-" must be allowed. LeerFila checks it on accepting.
void CDlgInsertarCalculo::OnValor() {
  if (m_bMostrando) return;
  CListBox* parametros = Control<CListBox>(this, IDC_CRE_PARAMETROS);
  const int n = parametros != nullptr ? parametros->GetCurSel() : -1;
  if (n < 0 || n >= static_cast<int>(m_Filas.size())) return;
  tagFILA& fila = m_Filas[static_cast<std::size_t>(n)];
  GetDlgItemText(IDC_CRE_VALOR, fila.texto);
  // The list shows the value as it is typed.
  RenovarLinea(*parametros, n);
}

void CDlgInsertarCalculo::RenovarLinea(CListBox& parametros, int n) {
  // The line keeps its place and the selection.
  m_bMostrando = true;
  // The text of a list row is replaced by deleting and inserting it, which loses the selection; it
  // is set again below. n must be valid in both the list and m_Filas.
  parametros.DeleteString(static_cast<UINT>(n));
  parametros.InsertString(n, LineaParametro(m_Filas[static_cast<std::size_t>(n)]));
  parametros.SetCurSel(n);
  m_bMostrando = false;
}

// Stores the chosen option in the row and renews its line. The combo is not rebuilt here, as the
// user is still working with it.
void CDlgInsertarCalculo::OnOpcion() {
  if (m_bMostrando) return;
  CListBox* parametros = Control<CListBox>(this, IDC_CRE_PARAMETROS);
  CComboBox* opciones = Control<CComboBox>(this, IDC_CRE_OPCIONES);
  const int n = parametros != nullptr ? parametros->GetCurSel() : -1;
  if (opciones == nullptr || n < 0 || n >= static_cast<int>(m_Filas.size())) return;
  tagFILA& fila = m_Filas[static_cast<std::size_t>(n)];
  const int elegida = opciones->GetCurSel();
  if (fila.tipo == PARAM_TIPO_DATAIDENTIFIER) {
    // "Otro símbolo…" asks once it is picked (the list closed): OnOpcionElegida.
    if (elegida < 0 || elegida == IndiceOtroSimbolo(fila)) return;
    // Stores the marker instead of the position, because the position of the symbol's entry
    // depends on how many destinations there are.
    fila.opcion = elegida == IndiceSimbolo(fila) ? kOpcionSimbolo : elegida;
    // From now on FuentesPorDefecto leaves this row alone when the series changes.
    fila.bElegida = true;
    const long id = ItemElegido();
    // The notice asking for a source may no longer apply, so the description is composed again.
    if (id >= 0) SetDlgItemText(IDC_CRE_DESCRIPCION, Descripcion(id));
  } else {
    fila.opcion = elegida;
  }
  RenovarLinea(*parametros, n);
}

// Opens the symbol request when the finished choice is the "Otro símbolo…" entry of a source row.
// Other choices need nothing here, as OnOpcion stores them.
void CDlgInsertarCalculo::OnOpcionElegida() {
  if (m_bMostrando) return;
  const CComboBox* opciones = Control<CComboBox>(this, IDC_CRE_OPCIONES);
  const CListBox* parametros = Control<CListBox>(this, IDC_CRE_PARAMETROS);
  const int n = parametros != nullptr ? parametros->GetCurSel() : -1;
  const int elegida = opciones != nullptr ? opciones->GetCurSel() : -1;
  if (n >= 0 && n < static_cast<int>(m_Filas.size()) && elegida >= 0 &&
      m_Filas[static_cast<std::size_t>(n)].tipo == PARAM_TIPO_DATAIDENTIFIER &&
      elegida == IndiceOtroSimbolo(m_Filas[static_cast<std::size_t>(n)]))
    PedirSimbolo(n);
}

void CDlgInsertarCalculo::OnSerie() {
  // The further sources follow the series it is calculated on, until the user picks one.
  FuentesPorDefecto();
  if (CListBox* parametros = Control<CListBox>(this, IDC_CRE_PARAMETROS)) {
    // RenovarLinea selects each line it rewrites, so the user's row is remembered and selected
    // again after the loop.
    const int actual = parametros->GetCurSel();
    for (int i = 0; i < static_cast<int>(m_Filas.size()); ++i)
      if (m_Filas[static_cast<std::size_t>(i)].tipo == PARAM_TIPO_DATAIDENTIFIER) RenovarLinea(*parametros, i);
    // Raised again because RenovarLinea has lowered it.
    m_bMostrando = true;
    parametros->SetCurSel(actual);
    m_bMostrando = false;
    MostrarParametro();
  }
  const long id = ItemElegido();
  // The breadth notice depends on the series chosen, so the description must follow it.
  if (id >= 0) SetDlgItemText(IDC_CRE_DESCRIPCION, Descripcion(id));
  Habilitar();
}

// True for a further source with neither a destination nor a symbol of its own. kOpcionSimbolo is
// excluded by name because it is not an index but does count as a source.
bool CDlgInsertarCalculo::FaltaFuente(const tagFILA& fila) {
  return fila.tipo == PARAM_TIPO_DATAIDENTIFIER && fila.opcion < 0 && fila.opcion != kOpcionSimbolo;
}

// Picks the first destination that is a series, has another entry than the base and agrees with it
// on breadth. With a price base of entry 5 and the series 5 (price), 7 (breadth) and 9 (price), it
// returns index 2. The result is -1 when none fits or no series is selected.
int CDlgInsertarCalculo::FuentePorDefecto() {
  const tagDESTINO_CALCULO* base = DestinoElegido();
  if (base == nullptr) return -1;
  for (std::size_t i = 0; i < m_Destinos.size(); ++i) {
    const tagDESTINO_CALCULO& d = m_Destinos[i];
    if (d.bSerie && d.nEntrada != base->nEntrada && d.bAmplitud == base->bAmplitud) return static_cast<int>(i);
  }
  return -1;
}

// Gives rows the user has not decided the current default, even when that is -1, so an old default
// that no longer suits the new series does not linger.
void CDlgInsertarCalculo::FuentesPorDefecto() {
  const int defecto = FuentePorDefecto();
  for (tagFILA& f : m_Filas)
    if (f.tipo == PARAM_TIPO_DATAIDENTIFIER && !f.bElegida) f.opcion = defecto;
}

// Combo position of the row's own symbol, right after the destinations, or -1 if it has none.
// Choosing another source does not erase the symbol, so it stays on offer.
int CDlgInsertarCalculo::IndiceSimbolo(const tagFILA& fila) const {
  return fila.serie.nombre.IsEmpty() ? -1 : static_cast<int>(m_Destinos.size());
}

// Combo position of the entry that asks for a symbol, or -1 when no m_PedirSerie callback is set.
// With 3 destinations it is 3, or 4 once the row has a symbol that occupies position 3.
int CDlgInsertarCalculo::IndiceOtroSimbolo(const tagFILA& fila) const {
  if (!m_PedirSerie) return -1;
  return static_cast<int>(m_Destinos.size()) + (IndiceSimbolo(fila) >= 0 ? 1 : 0);
}

// Shows row n in the controls by calling MostrarParametro directly, without counting on a
// selection notification.
void CDlgInsertarCalculo::SeleccionarFila(int n) {
  if (CListBox* parametros = Control<CListBox>(this, IDC_CRE_PARAMETROS)) parametros->SetCurSel(n);
  MostrarParametro();
}

// Asks for a symbol through the callback and makes it the source of row n, which must be a valid
// index. TRUE means the row now has a source; FALSE means that nothing was chosen and the row is
// unchanged.
BOOL CDlgInsertarCalculo::PedirSimbolo(int n) {
  tagFILA& fila = m_Filas[static_cast<std::size_t>(n)];
  // Filled apart from the row, so cancelling cannot leave half a choice in it.
  tagSERIE_ENTRADA serie;
  CString titulo;
  const long id = ItemElegido();
  // Format takes variable arguments, so strings are passed as const char*. The temporary with the
  // item's name lives until the call ends.
  titulo.Format("%s de «%s»", static_cast<const char*>(fila.nombre),
                static_cast<const char*>(m_pCatalogo != nullptr ? m_pCatalogo->GetItemNombreVisible(id) : CString()));
  if (!m_PedirSerie || !m_PedirSerie(this, titulo, serie)) {
    MostrarParametro();  // the list shows the option the row had
    return FALSE;
  }
  fila.serie = serie;
  fila.opcion = kOpcionSimbolo;
  fila.bElegida = true;
  if (CListBox* parametros = Control<CListBox>(this, IDC_CRE_PARAMETROS)) RenovarLinea(*parametros, n);
  // Rebuilds the combo so that it includes the new symbol and selects it.
  MostrarParametro();
  if (id >= 0) SetDlgItemText(IDC_CRE_DESCRIPCION, Descripcion(id));
  return TRUE;
}

// Returns the destination selected in the series combo, or null without a selection. The pointer
// refers to an element of m_Destinos and is valid while that vector is not changed.
const tagDESTINO_CALCULO* CDlgInsertarCalculo::DestinoElegido() {
  CComboBox* series = Control<CComboBox>(this, IDC_CRE_SERIE);
  const int n = series != nullptr ? series->GetCurSel() : -1;
  return n >= 0 && n < static_cast<int>(m_Destinos.size()) ? &m_Destinos[static_cast<std::size_t>(n)] : nullptr;
}

// TRUE when the calculation needs breadth data and the chosen series has none. Without a chosen
// series the answer is FALSE, as there is nothing to compare yet.
BOOL CDlgInsertarCalculo::FaltaAmplitud(long lId) {
  const tagDESTINO_CALCULO* d = DestinoElegido();
  return CalculoDeAmplitud(lId) && d != nullptr && !d->bAmplitud ? TRUE : FALSE;
}

// Joins the catalog's text with the notices that apply at this moment. It reads m_Filas and the
// series combo, so lId must be the item whose rows are loaded, and the text has to be composed
// again when either changes.
CString CDlgInsertarCalculo::Descripcion(long lId) {
  CString texto = m_pCatalogo != nullptr ? m_pCatalogo->GetItemDescripcion(lId) : CString();
  if (FaltaAmplitud(lId)) texto += CString(texto.IsEmpty() ? "" : " ") + kNecesitaAmplitud;
  for (const tagFILA& f : m_Filas) {
    if (!FaltaFuente(f)) continue;
    CString aviso;
    aviso.Format(kElijaFuente, static_cast<const char*>(f.nombre));
    texto += CString(texto.IsEmpty() ? "" : " ") + aviso;
    // One notice at a time: with two sources missing, the second is named once the first is
    // chosen.
    break;
  }
  return texto;
}

// Converts one row into the value handed to the calculation, according to its type. On FALSE,
// error holds the message for the user; showing it and moving the focus is left to OnOK.
BOOL CDlgInsertarCalculo::LeerFila(const tagFILA& fila, CCatVariant& valor, CString& error) const {
  if (fila.tipo == PARAM_TIPO_DATAIDENTIFIER) {
    if (fila.opcion == kOpcionSimbolo) {
      // Its entry is known once the creator has loaded the series.
      valor = CCatVariant();
      return TRUE;
    }
    if (fila.opcion < 0 || fila.opcion >= static_cast<int>(m_Destinos.size())) {
      error.Format("Elija la fuente de «%s».", static_cast<const char*>(fila.nombre));
      return FALSE;
    }
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    // The value is the destination's entry number, not its position in the combo.
    v.lVal = m_Destinos[static_cast<std::size_t>(fila.opcion)].nEntrada;
    valor = v;
    return TRUE;
  }
  if (fila.tipo == PARAM_TIPO_PRICE) {
    if (fila.opcion < 0) {
      error.Format("Elija el precio de «%s».", static_cast<const char*>(fila.nombre));
      return FALSE;
    }
    // Passes on the field code, not the table index held in the row.
    valor = static_cast<double>(kCamposPrecio[fila.opcion].codigo);
    return TRUE;
  }
  if (fila.tipo == PARAM_TIPO_STRING) {
    valor = fila.texto;
    return TRUE;
  }
  double v = 0;
  if (!LeerNumero(fila.texto, v)) {
    error.Format("El valor de «%s» no es un número.", static_cast<const char*>(fila.nombre));
    return FALSE;
  }
  // The value is compared with its whole part, so "3,0" passes for an integer parameter and "3,5"
  // does not.
  if (EsEntero(fila.tipo) && v != std::trunc(v)) {
    error.Format("El valor de «%s» debe ser un número entero.", static_cast<const char*>(fila.nombre));
    return FALSE;
  }
  // Both limits are allowed values: with 1 and 200, both 1 and 200 pass and 200,5 is refused.
  if (fila.superior > fila.inferior && (v < fila.inferior || v > fila.superior)) {
    error.Format("El valor de «%s» debe estar entre %s y %s.", static_cast<const char*>(fila.nombre),
                 static_cast<const char*>(TextoNumero(fila.inferior)),
                 static_cast<const char*>(TextoNumero(fila.superior)));
    return FALSE;
  }
  // Integer parameters are also stored as a double, already checked to be whole.
  valor = v;
  return TRUE;
}

// Checks in order the breadth data, the missing sources and each row's value. The first problem
// ends the attempt with the dialog still open and the focus where it can be corrected.
void CDlgInsertarCalculo::OnOK() {
  const long id = ItemElegido();
  CComboBox* series = Control<CComboBox>(this, IDC_CRE_SERIE);
  const int serie = series != nullptr ? series->GetCurSel() : -1;
  if (id < 0 || serie < 0 || serie >= static_cast<int>(m_Destinos.size())) return;
  // A breadth indicator on a price series would divide by counts that are not there.
  if (FaltaAmplitud(id)) {
    CString aviso;
    aviso.Format(kSinAmplitud, static_cast<const char*>(m_pCatalogo->GetItemNombreVisible(id)),
                 static_cast<const char*>(m_Destinos[static_cast<std::size_t>(serie)].nombre));
    AfxMessageBox(aviso, MB_OK | MB_ICONEXCLAMATION);
    if (series != nullptr) GotoDlgCtrl(series);
    return;
  }

  // A further source nobody has chosen: the symbol it compares with is asked for now.
  for (int i = 0; i < static_cast<int>(m_Filas.size()) && m_PedirSerie; ++i) {
    if (!FaltaFuente(m_Filas[static_cast<std::size_t>(i)])) continue;
    // The row is selected before asking, so the user sees which source the request is about. With
    // no callback this loop does not run, and LeerFila reports the missing source instead.
    SeleccionarFila(i);
    if (!PedirSimbolo(i)) {
      if (CWnd* campo = GetDlgItem(static_cast<int>(IDC_CRE_OPCIONES))) GotoDlgCtrl(campo);
      return;
    }
  }

  // One value per parameter after the first, in the catalog's order; output lines left out.
  std::vector<CCatVariant> valores(static_cast<std::size_t>(std::max(0, m_nTotalParametros - 1)));
  // Each value starts as DISP_E_PARAMNOTFOUND, Automation's mark for an omitted argument.
  // Positions without a row, such as output lines, keep it.
  for (CCatVariant& v : valores) {
    VARIANT omitido;
    VariantInit(&omitido);
    omitido.vt = VT_ERROR;
    omitido.scode = DISP_E_PARAMNOTFOUND;
    v = omitido;
  }
  std::vector<tagSERIE_ENTRADA> simbolos;
  for (std::size_t i = 0; i < m_Filas.size(); ++i) {
    const tagFILA& fila = m_Filas[i];
    CString error;
    // The source, parameter 0, has no place in valores, so parameter 1 goes to index 0 and
    // parameter 3 to index 2.
    const std::size_t k = static_cast<std::size_t>(fila.nPosicion - 1);
    if (!LeerFila(fila, valores[k], error)) {
      AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
      SeleccionarFila(static_cast<int>(i));
      if (CWnd* campo = GetDlgItem(static_cast<int>(EsOpcion(fila) ? IDC_CRE_OPCIONES : IDC_CRE_VALOR)))
        GotoDlgCtrl(campo);
      return;
    }
    if (fila.tipo == PARAM_TIPO_DATAIDENTIFIER && fila.opcion == kOpcionSimbolo) {
      simbolos.push_back(fila.serie);
      // Records which value belongs to this symbol, since LeerFila has left an empty variant there
      // until the entry is known.
      simbolos.back().nValor = k;
    }
  }
  // The result is written after every row has been read, so a refused attempt leaves m_Eleccion as
  // it was.
  m_Eleccion.lIdCatalogo = id;
  m_Eleccion.destino = m_Destinos[static_cast<std::size_t>(serie)];
  m_Eleccion.valores = std::move(valores);
  m_Eleccion.series = std::move(simbolos);
  EndDialog(IDOK);
}

// ---- CDlgInsertarSerie -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgInsertarSerie, CDialog)

BEGIN_MESSAGE_MAP(CDlgInsertarSerie, CDialog)
  ON_EN_CHANGE(IDC_SER_TEXTO, &CDlgInsertarSerie::OnTexto)
  ON_CBN_SELCHANGE(IDC_SER_COMPRESION, &CDlgInsertarSerie::OnCompresion)
END_MESSAGE_MAP()

CDlgInsertarSerie::CDlgInsertarSerie(CAdmSimbolos* pSimbolos, int nTipo, int nDias, BOOL bCompresionFija,
                                     int nCompresion, int nTipoCompresion, CWnd* pParent)
    : CDialog(IDD_CRE_SERIE, pParent),
      m_pSimbolos(pSimbolos),
      m_nTipo(nTipo),
      m_nDias(nDias),
      m_bCompresionFija(bCompresionFija) {
  // These are the starting values; OnInitDialog may replace them with a compression the dialog can
  // offer.
  m_Eleccion.nCompresion = nCompresion;
  m_Eleccion.nTipoCompresion = nTipoCompresion;
}

CDlgInsertarSerie::~CDlgInsertarSerie() = default;

BOOL CDlgInsertarSerie::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strTitulo.IsEmpty()) SetWindowText(m_strTitulo);
  if (CComboBox* compresion = Control<CComboBox>(this, IDC_SER_COMPRESION)) {
    // A fixed compression becomes the sole entry, so the combo shows it even if the tables lack
    // it.
    if (m_bCompresionFija) {
      const int n = compresion->AddString(NombreCompresion(m_Eleccion.nTipoCompresion));
      compresion->SetItemData(n, static_cast<DWORD_PTR>(m_Eleccion.nTipoCompresion));
      compresion->SetCurSel(n);
    } else {
      const bool intradia = m_nTipo == 1;
      const tagCOMPRESION* lista = intradia ? kCompresionesIntradia : kCompresionesDiarias;
      const int cuantas = intradia ? static_cast<int>(std::size(kCompresionesIntradia))
                                   : static_cast<int>(std::size(kCompresionesDiarias));
      // A requested kind that is not offered falls back to the first entry: minutes for intraday
      // series, daily for the others.
      int elegida = 0;
      for (int i = 0; i < cuantas; ++i) {
        const int n = compresion->AddString(lista[i].nombre);
        compresion->SetItemData(n, static_cast<DWORD_PTR>(lista[i].tipo));
        if (lista[i].tipo == m_Eleccion.nTipoCompresion) elegida = n;
      }
      compresion->SetCurSel(elegida);
      // Read back from the combo so the member agrees with what is selected, also after the
      // fallback.
      m_Eleccion.nTipoCompresion = static_cast<int>(compresion->GetItemData(elegida));
    }
  }
  // Units have a meaning for minutes alone; any other compression counts one by one.
  if (m_Eleccion.nTipoCompresion != COMPRESION_MINUTOS) m_Eleccion.nCompresion = 1;
  CString unidades;
  unidades.Format("%d", std::max(1, m_Eleccion.nCompresion));
  SetDlgItemText(IDC_SER_UNIDADES, unidades);
  CString dias;
  // The notice is for intraday series. m_nDias of 1 has its own wording, and zero or a negative
  // number stands for all the data.
  if (m_nTipo == 1) {
    if (m_nDias == 1)
      dias = "Se cargará el último día.";
    else if (m_nDias > 0)
      dias.Format("Se cargarán los últimos %d días.", m_nDias);
    else
      dias = "Se cargarán todos los datos.";
  }
  SetDlgItemText(IDC_SER_DIAS, dias);
  Filtrar();
  Habilitar();
  return TRUE;
}

// Collects the positions of the symbols matching the typed text and hands them to Mostrar. An
// empty text matches the whole table.
void CDlgInsertarSerie::Filtrar() {
  CListBox* lista = Control<CListBox>(this, IDC_SER_SIMBOLOS);
  if (lista == nullptr) return;
  CString texto;
  GetDlgItemText(IDC_SER_TEXTO, texto);
  texto.Trim();
  // Case and accents do not count, as in every search of symbols.
  const std::string buscado = orv::FoldForSearch(texto.View());
  std::vector<int> posiciones;
  if (m_pSimbolos != nullptr) {
    for (int i = 0; i < m_pSimbolos->GetSize(); ++i) {
      const tagSIMBOLO* s = m_pSimbolos->GetItem(static_cast<long>(i));
      if (s == nullptr) continue;
      // The code may contain the text anywhere, but the name must begin with it: "bc" finds the
      // code ABC, and a name only if it starts with "bc".
      if (!buscado.empty() && orv::FoldForSearch(orv::GetTextField(s->Codigo).View()).find(buscado) == std::string::npos &&
          !orv::FoldForSearch(orv::GetTextField(s->Nombre).View()).starts_with(buscado))
        continue;
      posiciones.push_back(i);
    }
  }
  Mostrar(posiciones);
}

// Fills the list and m_Lista side by side, so that row n stands for the symbol at position
// m_Lista[n]. Refilling discards the previous selection.
void CDlgInsertarSerie::Mostrar(const std::vector<int>& posiciones) {
  CListBox* lista = Control<CListBox>(this, IDC_SER_SIMBOLOS);
  if (lista == nullptr) return;
  lista->ResetContent();
  m_Lista.clear();
  if (m_pSimbolos == nullptr) return;
  for (const int i : posiciones) {
    const tagSIMBOLO* s = m_pSimbolos->GetItem(static_cast<long>(i));
    // A missing symbol is added to neither the list nor m_Lista, which keeps both aligned.
    if (s == nullptr) continue;
    lista->AddString(NombreSimbolo(*s));
    m_Lista.push_back(i);
  }
}

// The units can be edited for a minute compression that is not fixed. The combo itself is locked
// when the compression is fixed.
void CDlgInsertarSerie::Habilitar() {
  CComboBox* compresion = Control<CComboBox>(this, IDC_SER_COMPRESION);
  const int n = compresion != nullptr ? compresion->GetCurSel() : -1;
  const BOOL minutos =
      n >= 0 && static_cast<int>(compresion->GetItemData(n)) == COMPRESION_MINUTOS ? TRUE : FALSE;
  if (CWnd* w = GetDlgItem(static_cast<int>(IDC_SER_UNIDADES))) w->EnableWindow(minutos && !m_bCompresionFija);
  if (compresion != nullptr) compresion->EnableWindow(!m_bCompresionFija);
}

void CDlgInsertarSerie::OnTexto() { Filtrar(); }

// Changes what is enabled, nothing else; the chosen kind is read from the combo on accepting.
void CDlgInsertarSerie::OnCompresion() { Habilitar(); }

// Finds the symbol first, then checks the compression. Any failure shows a message or simply
// returns, and the dialog stays open.
void CDlgInsertarSerie::OnOK() {
  CString texto;
  GetDlgItemText(IDC_SER_TEXTO, texto);
  texto.Trim();
  const tagSIMBOLO* simbolo = nullptr;
  CListBox* lista = Control<CListBox>(this, IDC_SER_SIMBOLOS);
  const int n = lista != nullptr ? lista->GetCurSel() : -1;
  if (m_pSimbolos != nullptr) {
    // A selected row wins over the typed text, which may be just the fragment used to filter.
    if (n >= 0 && n < static_cast<int>(m_Lista.size())) {
      simbolo = m_pSimbolos->GetItem(static_cast<long>(m_Lista[static_cast<std::size_t>(n)]));
    } else if (!texto.IsEmpty()) {
      // What was typed, read as everywhere else.
      const std::vector<const tagSIMBOLO*> tecleados = orv::simbolos::SimbolosTecleados(*m_pSimbolos, texto);
      // A single match is accepted without a click in the list.
      if (tecleados.size() == 1) {
        simbolo = tecleados.front();
      } else if (tecleados.size() > 1) {
        // The list offers the symbols the text names; the user chooses one.
        std::vector<int> posiciones;
        // Mostrar needs table positions while the search returned pointers, so the table is walked
        // and each element compared by address. The list therefore follows the table's order.
        for (int i = 0; i < m_pSimbolos->GetSize(); ++i)
          if (std::find(tecleados.begin(), tecleados.end(), m_pSimbolos->GetItem(static_cast<long>(i))) != tecleados.end())
            posiciones.push_back(i);
        // Replaces the filtered list with the candidates. The user selects one, and the next
        // attempt takes the selected row.
        Mostrar(posiciones);
        CString aviso;
        aviso.Format("Hay varios símbolos para «%s»: elija uno de la lista.", static_cast<const char*>(texto));
        AfxMessageBox(aviso, MB_OK | MB_ICONINFORMATION);
        if (CWnd* w = GetDlgItem(static_cast<int>(IDC_SER_SIMBOLOS))) GotoDlgCtrl(w);
        return;
      }
    }
  }
  if (simbolo == nullptr) {
    CString error;
    error.Format("No se encuentra el símbolo «%s».", static_cast<const char*>(texto));
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* campo = GetDlgItem(static_cast<int>(IDC_SER_TEXTO))) GotoDlgCtrl(campo);
    return;
  }
  CComboBox* compresion = Control<CComboBox>(this, IDC_SER_COMPRESION);
  const int c = compresion != nullptr ? compresion->GetCurSel() : -1;
  // A fixed compression skips this block and keeps the values set before.
  if (!m_bCompresionFija) {
    if (c < 0) return;
    m_Eleccion.nTipoCompresion = static_cast<int>(compresion->GetItemData(c));
    m_Eleccion.nCompresion = 1;
    if (m_Eleccion.nTipoCompresion == COMPRESION_MINUTOS) {
      CString unidades;
      GetDlgItemText(IDC_SER_UNIDADES, unidades);
      double v = 0;
      // "15" is accepted; "0", "2,5", "1441" and an empty box are refused. Checking before the
      // conversion guarantees that the cast to int below loses nothing.
      if (!LeerNumero(unidades, v) || v != std::trunc(v) || v < 1 || v > kMaxMinutos) {
        CString error;
        error.Format("Los minutos deben ser un número entero entre 1 y %d.", kMaxMinutos);
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* campo = GetDlgItem(static_cast<int>(IDC_SER_UNIDADES))) GotoDlgCtrl(campo);
        return;
      }
      m_Eleccion.nCompresion = static_cast<int>(v);
    }
  }
  // The code identifies the chosen symbol in the result, while m_strNombreSimbolo keeps the "code
  // - name" text as the list shows it.
  m_Eleccion.codigo = orv::GetTextField(simbolo->Codigo);
  m_strNombreSimbolo = NombreSimbolo(*simbolo);
  EndDialog(IDOK);
}
