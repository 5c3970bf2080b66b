/*
 * Turns the frame's command ids into work on the objects reached through m_e, and decides when
 * each command is enabled or marked. Ejecutar asks Actualizar first and runs nothing that is
 * disabled, so its branches can use the pointers that the enabling test has already checked.
 * Static tables sort the ids into groups, and a group decides both the enabling rule and the
 * action. The combo handlers work in pairs, one carrying the user's choice to the chart and one
 * bringing the chart's state back to the button. The table spin button depends on an order of
 * notifications: the paths are loaded first, then the symbols of the selected table, then a
 * position picks one symbol.
 */
#include "app/comandosmarco.h"

#include "app/barras.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "base/msgbox.h"
#include "chartbase/registroclases.h"
#include "toolbarext/tbcombotiprep.h"
#include "ui/gdi/gdi.h"
#include "ui/toolbarkit/tbcolor.h"
#include "ui/toolbarkit/tbcombo.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace orv::app {

namespace b = barras;

// The order is the order of the palette entries that CrearPaletaColores makes; at the eight
// columns set in CrearBotonColor the 40 colors fill five rows.
const std::array<ColorNombrado, 40> kColoresBoton = {{
    {"Negro", 0, 0, 0},
    {"Marrón", 165, 42, 0},
    {"Verde oliva", 0, 64, 64},
    {"Verde oscuro", 0, 85, 0},
    {"Verde azulado oscuro", 0, 0, 94},
    {"Azul oscuro", 0, 0, 139},
    {"Añil", 75, 0, 130},
    {"Gris-80%", 40, 40, 40},
    {"Rojo oscuro", 139, 0, 0},
    {"Anaranjado", 255, 104, 32},
    {"Amarillo oscuro", 139, 139, 0},
    {"Verde", 0, 147, 0},
    {"Verde azulado", 56, 142, 142},
    {"Azul", 0, 0, 255},
    {"Azul grisáceo", 123, 123, 192},
    {"Gris-50%", 102, 102, 102},
    {"Rojo", 255, 0, 0},
    {"Anaranjado claro", 255, 173, 91},
    {"Verde lima", 50, 205, 50},
    {"Verde mar", 60, 179, 113},
    {"Agua marina", 51, 204, 204},
    {"Azul claro", 125, 158, 192},
    {"Violeta", 128, 0, 128},
    {"Gris-40%", 127, 127, 127},
    {"Fucsia", 255, 192, 203},
    {"Oro", 255, 215, 0},
    {"Amarillo", 255, 255, 0},
    {"Verde vivo", 0, 255, 0},
    {"Turquesa", 0, 255, 255},
    {"Azul cielo", 0, 204, 255},
    {"Ciruela", 234, 128, 102},
    {"Gris-25%", 192, 192, 192},
    {"Rosa claro", 255, 228, 225},
    {"Canela", 255, 254, 153},
    {"Amarillo claro", 255, 255, 224},
    {"Verde claro", 204, 255, 204},
    {"Turquesa claro", 204, 255, 255},
    {"Azul pálido", 153, 204, 255},
    {"Lavanda", 204, 153, 255},
    {"Blanco", 255, 255, 255},
}};

// In the order of the type codes of TipoCompresionDeTexto, starting at 1: "Semanas" is at position
// 2 and has code 3. "Ticks", code 0, has no entry.
const std::array<const char*, 4> kTextosTipoCompresion = {"Minutos", "Días", "Semanas", "Meses"};
const std::array<const char*, 12> kTextosUnidades = {"1",  "2",  "5",  "10", "15",  "20",
                                                     "30", "45", "60", "75", "90", "120"};

// Can be called repeatedly: a palette that already has a handle is kept as it is and counts as
// success.
BOOL CrearPaletaColores(CPalette& paleta) {
  if (paleta.GetSafeHandle()) return TRUE;
  // LOGPALETTE holds one entry; the other 39 follow it in the same block.
  std::vector<BYTE> bloque(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (kColoresBoton.size() - 1));
  auto* log = reinterpret_cast<LOGPALETTE*>(bloque.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(kColoresBoton.size());
  for (std::size_t i = 0; i < kColoresBoton.size(); ++i)
    log->palPalEntry[i] = PALETTEENTRY{kColoresBoton[i].r, kColoresBoton[i].g, kColoresBoton[i].b, 0};
  return paleta.CreatePalette(log);
}

// Makes sure the palette exists before the button is built on it. The button is allocated here and
// handed to the caller as a raw pointer.
CBCGColorMenuButton* CrearBotonColor(CPalette& paleta) {
  CrearPaletaColores(paleta);
  auto* boton = new CBCGColorMenuButton(b::ID_COLOR_OBJETO, "Color...", &paleta);
  boton->EnableOtherButton("Más Colores...", TRUE, TRUE);
  boton->EnableDocumentColors("Colores usados", TRUE);
  boton->SetColumnsNumber(8);
  boton->EnableTearOff(kIdBarraColores, 5, 2);
  // A call on the class, not on this button, so the names are shared by the color buttons and are
  // simply set again for each new one.
  for (const ColorNombrado& c : kColoresBoton) CBCGColorMenuButton::SetColorName(RGB(c.r, c.g, c.b), c.nombre);
  return boton;
}

// The match is exact, case and accents included. Null and unknown texts fall back to 1, minutes.
int TipoCompresionDeTexto(const char* texto) {
  static const std::pair<const char*, int> kTipos[] = {
      {"Ticks", 0}, {"Minutos", 1}, {"Días", 2}, {"Semanas", 3}, {"Meses", 4}};
  for (const auto& [nombre, tipo] : kTipos)
    if (texto && std::strcmp(texto, nombre) == 0) return tipo;
  return 1;
}

// Reads the leading digits only: "15 min" gives 15, while "abc", an empty text and null give 0,
// which OnUnidadesElegidas ignores. The sum is kept in a long long, so that the step past the int
// limit can be seen before the value is narrowed.
int UnidadesDeTexto(const char* texto) {
  long long n = 0;
  for (const char* p = texto; p && *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > 0x7fffffff) return 0;  // more than any chart takes: as if nothing was typed
  }
  return static_cast<int>(n);
}

// Only the last dot counts, and not one that starts the name: "Tablas/a.b.fgt" gives "a.b", and
// "Tablas/.fgt" gives ".fgt". Without a separator the search result is -1 and the name starts at
// 0.
CString NombreSinExtension(const CString& ruta) {
  const int barra = std::max(ruta.ReverseFind('/'), ruta.ReverseFind('\\'));
  CString nombre = ruta.Mid(barra + 1);
  const int punto = nombre.ReverseFind('.');
  return punto > 0 ? nombre.Left(punto) : nombre;
}

// Looks for a dot after the last separator only, so "v1.2/plan" still gets the extension, while
// "plan.lpl" stays as it is.
CString ConExtension(const CString& ruta, const char* extension) {
  const int barra = std::max(ruta.ReverseFind('/'), ruta.ReverseFind('\\'));
  return ruta.Find('.', barra + 1) >= 0 ? ruta : ruta + extension;
}

// ---- the command table ----------------------------------------------------------------------------

namespace {

// Commands of the user-code projects enabled only while the host is available.
const std::set<UINT> kGatedVba = {ID_MODIFICAR_SISTEMA,   ID_MODIFICAR_INDICADOR,  ID_MODIFICAR_ESTUDIO,
                                  ID_MODIFICAR_TABLA_VBA, ID_CREAR_ESTUDIO_VB,     ID_CREAR_SISTEMA_VB,
                                  ID_CREAR_INDICADOR_VB,  ID_CREAR_ESTUDIO_PV,     ID_CREAR_INDICADOR_PV,
                                  ID_CREAR_SISTEMA_PV,    ID_VERIFICAR_VBA,        ID_INCORPORAR_TODOS_VBA};

// The commands of toolbar resource 30016 (no bar of the frame loads it).
constexpr UINT ID_NUEVO_GRAFICO_BARRA = 24063;
constexpr UINT ID_NUEVO_GRAFICO_SERIE = 24101;
constexpr UINT ID_CREAR_LISTA = 24066;
constexpr UINT ID_TICKER_BARRA = 24132;
constexpr UINT ID_APLICAR_PLANTILLA_MENU = 24692;
constexpr UINT ID_APLICAR_PLANTILLA_CONTEXTO = 24693;
constexpr UINT ID_GUARDAR_PLANTILLA_CONTEXTO = 24694;
constexpr UINT ID_GUARDAR_PLANTILLA_MENU = 24691;
constexpr UINT ID_CONVERTIR_ESTADISTICA = 24704;

// The commands that run an operation the application registers.
const std::set<UINT> kOperaciones = {ID_CONVERTIR_ESTADISTICA, ID_AYUDA_USO,        ID_AYUDA_DEFECTO,
                                     ID_AYUDA_CONTEXTO,        ID_CENTRAL_ALERTAS,  ID_FILTROS_NOTICIAS,
                                     ID_CONFIGURAR_CHAT,       ID_INFORMACION};

// The commands that make a document of a template, and the template.
const std::map<UINT, UINT> kDocumentos = {
    {ID_CREAR_EXPLORER, IDR_PLANTILLA_EXPLORER}, {ID_CREAR_CARTERA, IDR_PLANTILLA_CARTERA},
    {ID_ABRIR_CARTERA, IDR_PLANTILLA_CARTERA},   {ID_CREAR_NOTICIAS, IDR_PLANTILLA_NOTICIAS},
    {ID_ABRIR_NOTICIAS, IDR_PLANTILLA_NOTICIAS}, {ID_CHAT, IDR_PLANTILLA_CHAT},
};

// The chart-window commands that put a panel of a role on the new sheet.
const std::map<UINT, int> kRoles = {
    {ID_ABRIR_TABLA, ROL_TABLA},          {ID_CREAR_TABLA, ROL_TABLA},   {ID_CREAR_LISTA, ROL_TABLA},
    {ID_ABRIR_TICKER, ROL_TICKER},        {ID_CREAR_TICKER_VERTICAL, ROL_TICKER},
    {ID_TICKER_BARRA, ROL_TICKER},        {ID_ABRIR_EXPLORER, ROL_EXPLORER},
};

// The two save commands are here so that EsComando knows them, but Actualizar gives them a
// stricter test than the rest of the group.
const std::set<UINT> kGraficos = {ID_NUEVO_GRAFICO,           ID_NUEVO_GRAFICO_BARRA,        ID_NUEVO_GRAFICO_SERIE,
                                  ID_APLICAR_PLANTILLA_MENU,  ID_APLICAR_PLANTILLA_CONTEXTO, ID_GUARDAR_PLANTILLA_CONTEXTO,
                                  ID_GUARDAR_PLANTILLA_MENU};

// What ModificarProyecto needs: the folder where the file dialog starts, and whether it offers the
// visual designs (.plo, .flw) besides .vba files.
struct Modificar {
  const char* carpeta;
  bool disenos;
};
const std::map<UINT, Modificar> kModificar = {
    {ID_MODIFICAR_SISTEMA, {"Vba/Sistemas/", true}},     {ID_MODIFICAR_INDICADOR, {"Vba/Indicadores/", true}},
    {ID_MODIFICAR_ESTUDIO, {"Vba/Estudios/", true}},     {ID_MODIFICAR_TABLA_VBA, {"Vba/Tablas/", false}},
    {ID_MODIFICAR_EXPLORER, {"Vba/Exploradores/", true}},
};

// The arguments of CrearProyecto; tipo is also the index into kCarpetasTipo.
struct Crear {
  int tipo;
  bool visual;
};
const std::map<UINT, Crear> kCrear = {
    {ID_CREAR_INDICADOR_VB, {1, false}}, {ID_CREAR_SISTEMA_VB, {0, false}}, {ID_CREAR_ESTUDIO_VB, {2, false}},
    {ID_CREAR_INDICADOR_PV, {1, true}},  {ID_CREAR_SISTEMA_PV, {0, true}},  {ID_CREAR_ESTUDIO_PV, {2, true}},
};

// Indexed by project type: 0 systems, 1 indicators, 2 studies. The order must agree with the types
// in kCrear.
const char* const kCarpetasTipo[] = {"Vba/Sistemas/", "Vba/Indicadores/", "Vba/Estudios/"};

// The pattern must hold exactly one %s, since one text is passed.
CString Formato(const char* patron, const CString& valor) {
  CString texto;
  texto.Format(patron, valor);
  return texto;
}

}  // namespace

// kCrear is not asked because each of its ids is also in kGatedVba. ID_INCORPORAR_NUEVOS_VBA is in
// none of the tables and is named by itself. A command added to Ejecutar has to be found here too,
// or it is refused at the start.
bool CComandosMarco::EsComando(UINT id) {
  return kGatedVba.count(id) || kOperaciones.count(id) || kDocumentos.count(id) || kRoles.count(id) ||
         kGraficos.count(id) || kModificar.count(id) || id == ID_INCORPORAR_NUEVOS_VBA;
}

// A second registration replaces the first, and an empty function removes it, which also disables
// the command through ObjetivoPresente. Only ids in kOperaciones are ever run from this map.
void CComandosMarco::RegistrarOperacion(UINT id, std::function<void()> operacion) {
  if (operacion) m_operaciones[id] = std::move(operacion);
  else m_operaciones.erase(id);
}

// The function's result becomes the mark of the command's state; an empty function removes the
// registration.
void CComandosMarco::RegistrarMarca(UINT id, std::function<int()> marca) {
  if (marca) m_marcas[id] = std::move(marca);
  else m_marcas.erase(id);
}

// True also means that m_e.proyectos is not null; ModificarProyecto and CrearProyecto rely on this
// when they use it without a test of their own.
bool CComandosMarco::VbaDisponible() const {
  return m_e.proyectos && m_e.proyectos->Disponible() && m_e.proyectos->GetEstadoVba() == 2;
}

// Tells whether what the command acts on is there: a registered operation, the document template
// or the panel role. A missing query function counts as not available, and an id in none of the
// three tables passes.
bool CComandosMarco::ObjetivoPresente(UINT id) const {
  if (kOperaciones.count(id)) return m_operaciones.count(id) != 0;
  if (auto d = kDocumentos.find(id); d != kDocumentos.end())
    return m_e.proyectos && m_e.plantillaDisponible && m_e.plantillaDisponible(d->second);
  if (auto r = kRoles.find(id); r != kRoles.end())
    return m_e.ventanas && m_e.rolDisponible && m_e.rolDisponible(r->second);
  return true;
}

// The order of the branches matters: the save-template ids are also in kGraficos and must be
// caught before that group's weaker test.
CComandosMarco::Estado CComandosMarco::Actualizar(UINT id) {
  Estado e;
  if (kGatedVba.count(id)) {
    e.habilitado = VbaDisponible();
  } else if (id == ID_INCORPORAR_NUEVOS_VBA || id == ID_MODIFICAR_EXPLORER) {
    // Enabled whatever the host's state: the operation tests the state itself.
    e.habilitado = m_e.proyectos && m_e.proyectos->Disponible();
  } else if (id == ID_GUARDAR_PLANTILLA_CONTEXTO || id == ID_GUARDAR_PLANTILLA_MENU) {
    // Saving a template needs an actual chart on a sheet, whereas the other chart commands only
    // need something that can make windows.
    e.habilitado = m_e.grafico && m_e.grafico->HayMarcoGrafico() && m_e.grafico->HojaEnContenedor() &&
                   m_e.grafico->ExisteGrafico();
  } else if (kGraficos.count(id)) {
    e.habilitado = m_e.ventanas != nullptr;
  } else {
    e.habilitado = ObjetivoPresente(id);
    if (id == ID_CHAT) e.marca = m_e.documentoAbierto && m_e.documentoAbierto(IDR_PLANTILLA_CHAT) ? 1 : 0;
    // Asked only while the command is enabled. It comes after the chat test, so a mark registered
    // for ID_CHAT replaces the one derived from the open document.
    if (auto m = m_marcas.find(id); m != m_marcas.end() && e.habilitado) e.marca = m->second();
  }
  return e;
}

// True means that the command was taken, not that something was done: a cancelled dialog also
// gives true. False is for unknown or disabled ids and for the save-template commands, which are
// left to the chart sheet. Running Actualizar first guarantees m_e.proyectos for the project and
// document commands and m_e.ventanas for the window commands, so the switch uses them unchecked.
bool CComandosMarco::Ejecutar(UINT id) {
  if (!EsComando(id) || !Actualizar(id).habilitado) return false;
  if (auto op = m_operaciones.find(id); op != m_operaciones.end() && kOperaciones.count(id)) {
    op->second();
    return true;
  }
  if (auto m = kModificar.find(id); m != kModificar.end()) {
    // ID_MODIFICAR_EXPLORER can be enabled while VbaDisponible is false; ModificarProyecto tests
    // that again and then returns without doing anything.
    ModificarProyecto(m->second.carpeta, m->second.disenos);
    return true;
  }
  if (auto c = kCrear.find(id); c != kCrear.end()) {
    CrearProyecto(c->second.tipo, c->second.visual);
    return true;
  }
  switch (id) {
    case ID_VERIFICAR_VBA: m_e.proyectos->VerificarProyectos(); return true;
    case ID_INCORPORAR_TODOS_VBA: m_e.proyectos->IncorporarTodos(); return true;
    case ID_INCORPORAR_NUEVOS_VBA: m_e.proyectos->IncorporarNuevos(); return true;
    case ID_NUEVO_GRAFICO:
    case ID_NUEVO_GRAFICO_BARRA: NuevoGraficoConPlantilla(); return true;
    case ID_NUEVO_GRAFICO_SERIE: NuevoGraficoSerie(); return true;
    case ID_APLICAR_PLANTILLA_MENU:
    case ID_APLICAR_PLANTILLA_CONTEXTO: AplicarPlantillaNuevaVentana(); return true;
    case ID_GUARDAR_PLANTILLA_CONTEXTO:
    case ID_GUARDAR_PLANTILLA_MENU: return false;  // the chart sheet's
    case ID_ABRIR_TABLA: {
      if (!m_e.dialogos) return true;
      const CString ruta = m_e.dialogos->PedirArchivoAbrir("Archivos de tablas (*.fgt)|*.fgt|", "Tablas/", true);
      if (!ruta.IsEmpty()) m_e.ventanas->AbrirTabla(ruta);
      return true;
    }
    case ID_CREAR_TABLA:
    case ID_CREAR_LISTA:
      // One call serves both commands: the argument is 1 for a table and 0 for a list.
      if (auto g = m_e.ventanas->NuevoGrafico(true)) g->NuevaLista(id == ID_CREAR_TABLA ? 1 : 0);
      return true;
    case ID_ABRIR_TICKER:
    case ID_CREAR_TICKER_VERTICAL:
    case ID_TICKER_BARRA:
      if (auto g = m_e.ventanas->NuevoGrafico(true)) g->NuevoTicker();
      return true;
    case ID_ABRIR_EXPLORER: {
      // Which explorer first: a new window only for one that was chosen.
      if (!m_e.dialogos) return true;
      const CString ruta = m_e.dialogos->ElegirExplorer();
      if (!ruta.IsEmpty()) AbrirExplorer(ruta);
      return true;
    }
    case ID_CREAR_CARTERA:
    case ID_CREAR_NOTICIAS: {
      const char* carpeta = id == ID_CREAR_CARTERA ? "Cartera/" : "Noticias/";
      // An empty result means that there is no folder to work in, and then no document is made.
      if (!m_e.proyectos->CarpetaDocumentos(carpeta, true).IsEmpty()) m_e.proyectos->NuevoDocumento(kDocumentos.at(id));
      return true;
    }
    case ID_ABRIR_CARTERA:
    case ID_ABRIR_NOTICIAS: {
      if (!m_e.dialogos) return true;
      const CString ruta =
          id == ID_ABRIR_CARTERA
              ? m_e.dialogos->PedirArchivoAbrir("Archivos de cartera (*.prf)|*.prf|", "Cartera/", true)
              : m_e.dialogos->PedirArchivoAbrir("Archivos de noticias (*.not)|*.not|", "Noticias/", true);
      if (!ruta.IsEmpty()) m_e.proyectos->AbrirDocumento(ruta);
      return true;
    }
    case ID_CREAR_EXPLORER:
    case ID_CHAT: m_e.proyectos->NuevoDocumento(kDocumentos.at(id)); return true;
    default: return false;
  }
}

// ---- new charts and templates ---------------------------------------------------------------------

void CComandosMarco::NuevoGraficoConPlantilla() {
  using namespace perfil;
  if (!m_e.ventanas) return;
  // Switched off while the window is made; the profile's value is set further down, once the
  // window exists.
  m_e.ventanas->SetAbrirConPlantilla(FALSE);
  m_bPlantilla = LeerEntero(kInicio, kAbrirConPlantilla, 0) ? TRUE : FALSE;
  m_strPlantilla = LeerTexto(kInicio, kNombrePlantilla, "");

  std::unique_ptr<CGraficoNuevo> g = m_e.ventanas->NuevoGrafico(false);
  if (!g) return;
  RestablecerPlantillaPuntual();
  m_e.ventanas->SetAbrirConPlantilla(m_bPlantilla);

  const bool creado = g->CrearSerie(2) != -1;
  // The window was made hidden, so it is shown only once its series exists; -1 from CrearSerie
  // closes it.
  if (creado) g->Mostrar(true);
  else g->Cerrar();

  m_bPlantilla = LeerEntero(kInicio, kAbrirConPlantilla, 0) ? TRUE : FALSE;
  m_strPlantilla = LeerTexto(kInicio, kNombrePlantilla, "");
  // The one-off settings win over the general ones, which serve as their defaults. With general 1
  // and "a.lpl" and no one-off keys the result is 1 and "a.lpl"; a one-off 0 turns the template
  // off for this chart.
  m_bPlantilla = LeerEntero(kInicio, kAbrirConPlantillaPuntual, m_bPlantilla) ? TRUE : FALSE;
  m_strPlantilla = LeerTexto(kInicio, kNombrePlantillaPuntual, m_strPlantilla.GetString());

  const bool existe = m_e.proyectos ? m_e.proyectos->ExisteArchivo(m_strPlantilla) : false;
  // A missing template file drops the template but keeps the chart. Only the member changes; the
  // profile is not written here.
  if (creado && m_bPlantilla && !existe) {
    if (m_e.dialogos) m_e.dialogos->Mensaje("No existe el fichero de la plantilla", MB_OK);
    m_bPlantilla = FALSE;
  }
  m_e.ventanas->SetAbrirConPlantilla(m_bPlantilla);
  if (creado && m_bPlantilla && !m_strPlantilla.IsEmpty()) {
    g->CargarPlantilla(m_strPlantilla, nullptr, 1, 0);
    g->Mostrar(false);
  }
  g->Activar();
}

void CComandosMarco::NuevoGraficoSerie() {
  if (!m_e.ventanas) return;
  if (auto g = m_e.ventanas->NuevoGrafico(true)) {
    // A window whose series could not be made is closed, so no empty chart is left behind.
    if (g->CrearSerie(1) == -1) g->Cerrar();
  }
}

void CComandosMarco::AplicarPlantillaNuevaVentana() {
  if (!m_e.ventanas || !m_e.dialogos) return;
  CString ruta = m_e.dialogos->PedirArchivoAbrir("Archivos de plantilla (*.lpl)|*.lpl|", "Plantillas/", false);
  if (ruta.IsEmpty()) return;
  // Tested only after the file was chosen: without a chart frame whose sheet is in a container,
  // the choice has no effect.
  if (!m_e.grafico || !m_e.grafico->HayMarcoGrafico() || !m_e.grafico->HojaEnContenedor()) return;
  std::unique_ptr<CGraficoNuevo> origen = m_e.ventanas->GraficoActivo();
  if (!origen) return;
  // The source chart and its three values are taken before another window is made, so they belong
  // to the chart the command started from.
  const int barras = m_e.grafico->GetBarrasExtras();
  const int tipo = m_e.grafico->GetTipoCompresion();
  const int unidades = m_e.grafico->GetCompresion();
  std::unique_ptr<CGraficoNuevo> nuevo;
  int nVentanaNueva = 0;
  // When the sheet already has a chart the template goes to a new window and nVentanaNueva is 1.
  // Otherwise the current window is used: it gets an empty sheet, nVentanaNueva stays 0, and
  // source and destination are the same chart.
  if (m_e.grafico->ExisteGrafico()) {
    nuevo = m_e.ventanas->NuevoGrafico(true);
    if (!nuevo) return;
    nVentanaNueva = 1;
  } else {
    m_e.grafico->AgregarHojaVacia();
  }
  m_e.ventanas->SetValoresNuevos(barras, tipo, unidades);
  CGraficoNuevo& destino = nuevo ? *nuevo : *origen;
  destino.Mostrar(false);
  // A name typed without an extension is completed here: "Plantillas/dos" becomes
  // "Plantillas/dos.lpl".
  destino.CargarPlantilla(ConExtension(ruta, ".lpl"), origen.get(), nVentanaNueva, 0);
  destino.Activar();
}

// ---- user-code projects ---------------------------------------------------------------------------

void CComandosMarco::ModificarProyecto(const CString& carpeta, bool bDisenos) {
  if (!VbaDisponible() || !m_e.dialogos) return;
  if (m_e.proyectos->CarpetaDocumentos(carpeta, true).IsEmpty()) return;
  const CString ruta = m_e.dialogos->PedirArchivoAbrir(
      bDisenos ? "Archivos de diseño visual y Vba (*.plo;*.flw;*.vba)|*.plo;*.flw;*.vba|" : "Archivos de Vba (*.vba)|*.vba|",
      carpeta, true);
  if (ruta.IsEmpty()) return;
  const int barra = std::max(ruta.ReverseFind('/'), ruta.ReverseFind('\\'));
  const int punto = ruta.ReverseFind('.');
  // The last dot must belong to the file name: in "v1.2/prueba" it lies before the separator, so
  // the path has no extension and is ignored.
  if (punto <= barra) return;
  CString ext = ruta.Mid(punto);
  ext.MakeUpper();
  // Compared in upper case, so ".vba" and ".Vba" both match. Code goes to AbrirVba and designs
  // open as documents; a file with another extension is ignored without a message.
  if (ext == ".VBA") m_e.proyectos->AbrirVba(ruta, true);
  else if (ext == ".FLW" || ext == ".PLO") m_e.proyectos->AbrirDocumento(ruta);
}

void CComandosMarco::CrearProyecto(int nTipo, bool bDisenoVisual) {
  // Runs in steps: a free file name, a free catalog code, the flow document for a visual design,
  // and last the code file. Cancelling either dialog loop ends it before a document or project is
  // made. The range test on nTipo protects the index into kCarpetasTipo.
  if (!VbaDisponible() || !m_e.dlgProyecto || !m_e.dialogos || nTipo < 0 || nTipo > 2) return;
  CProyectosVba& p = *m_e.proyectos;
  CDlgProyecto& dlg = *m_e.dlgProyecto;
  CDialogosMarco& d = *m_e.dialogos;
  if (p.CarpetaDocumentos(kCarpetasTipo[nTipo], true).IsEmpty()) return;
  dlg.Preparar(true, true, bDisenoVisual, bDisenoVisual);

  // The name: one no open flow design has, and a file that may be used.
  for (;;) {
    // Each round starts from a cleared dialog, so after a rejected name the user enters the data
    // again.
    dlg.Limpiar(nTipo);
    if (dlg.Ejecutar() != IDOK) return;
    const CString flujo = dlg.GetArchivoFlujo();
    if (p.EstaAbiertoFlujo(flujo)) {
      d.Mensaje(Formato("Ya hay un proyecto abierto con el nombre \"%s\".", flujo), MB_OK);
      continue;
    }
    // For a plain code project an existing design file is only announced, since it will not be
    // overwritten, and the loop ends. For a visual design the user must agree to overwrite it; an
    // answer other than yes asks for another name.
    if (p.ExisteArchivo(flujo)) {
      if (!bDisenoVisual) {
        d.Mensaje(Formato("El proyecto \"%s\" ya existe, no será sobreescrito.", flujo), MB_OK);
      } else if (d.Mensaje(Formato("El proyecto \"%s\" ya existe, ¿sobreescribirlo?.", flujo),
                           MB_YESNO | MB_ICONQUESTION) != IDYES) {
        continue;
      }
    }
    break;
  }
  // The catalog code: one the catalog does not have yet.
  dlg.HabilitarArchivo(false);
  // These rounds check the code only. The file checks are not repeated, which is why the file part
  // of the dialog has just been disabled.
  while (p.ExisteCodigo(dlg.GetCodigo())) {
    d.Mensaje(Formato("El código \"%s\" ya existe !", dlg.GetCodigo()), MB_OK);
    if (dlg.Ejecutar() != IDOK) return;
  }
  // The flow document comes before the code file; if it cannot be made, no project is generated.
  if (bDisenoVisual && !p.NuevoDocumento(IDR_PLANTILLA_FLUJO)) return;

  const CString vba = dlg.GetArchivoVba();
  // An existing code file is adopted: it is opened and CrearProyecto is not called, so its
  // contents are not generated again.
  if (p.ExisteArchivo(vba)) {
    d.Mensaje(Formato("Hallado el archivo \"%s\", se usará en el proyecto actual.", vba), MB_OK | MB_ICONINFORMATION);
    p.AbrirVba(vba, !bDisenoVisual);
    return;
  }
  if (!p.CrearProyecto(vba, dlg.GetCodigo(), nTipo, bDisenoVisual, !bDisenoVisual))
    d.Mensaje(Formato("No se ha podido generar el proyecto \"%s\".", vba), MB_OK);
}

// ---- the combos -----------------------------------------------------------------------------------

void CComandosMarco::OnTipoCompresionElegido(CBCGToolbarComboBoxButton* boton) {
  if (!boton || !m_e.grafico) return;
  // Index -1 asks the button for its selected item; with none the text is null and the type
  // becomes 1.
  const int tipo = TipoCompresionDeTexto(boton->GetItem(-1));
  if (m_e.grafico->HayMarcoGrafico()) m_e.grafico->SetTipoCompresion(tipo);
}

CComandosMarco::Estado CComandosMarco::ActualizarTipoCompresion(CBCGToolbarComboBoxButton* boton) {
  Estado e;
  e.habilitado = m_e.grafico && m_e.grafico->HayMarcoGrafico();
  // An open list is left alone, so that an update does not move the selection while the user is
  // choosing.
  if (!e.habilitado || !boton || boton->IsDroppedDown()) return e;
  const int tipo = m_e.grafico->GetTipoCompresion();
  // Positions start at 0 and types at 1: type 3 selects position 2. Ticks, type 0, corresponds to
  // no selection, -1. FALSE keeps the button from notifying, so the update is not taken for a
  // choice by the user.
  if (tipo != boton->GetCurSel() + 1) {
    if (!boton->SelectItem(tipo - 1, FALSE)) boton->SelectItem(-1, FALSE);
  }
  return e;
}

void CComandosMarco::OnUnidadesElegidas(CBCGToolbarComboBoxButton* boton) {
  // Cleared before the tests, so that ActualizarUnidades resumes even when the text is not usable;
  // it then puts the chart's value back.
  m_bEscribiendoUnidades = false;
  if (!boton || !m_e.grafico) return;
  const int unidades = UnidadesDeTexto(boton->GetText());
  if (unidades > 0 && m_e.grafico->HayMarcoGrafico()) m_e.grafico->SetUnidadesCompresion(unidades);
}

CComandosMarco::Estado CComandosMarco::ActualizarUnidades(CBCGToolbarComboBoxButton* boton) {
  Estado e;
  e.habilitado = m_e.grafico && m_e.grafico->HayMarcoGrafico();
  // While the user is typing, the chart's value must not overwrite the half-written number.
  if (!e.habilitado || !boton || m_bEscribiendoUnidades || boton->IsDroppedDown()) return e;
  CString texto;
  texto.Format("%d", m_e.grafico->GetCompresion());
  const int sel = boton->GetCurSel();
  const char* actual = sel >= 0 ? boton->GetItem(sel) : nullptr;
  if (!actual || texto != actual) {
    int i = boton->FindItem(texto);
    // A value the list does not have, such as 7, is added to it, so the button can show whatever
    // compression the chart uses.
    if (i < 0) i = static_cast<int>(boton->AddItem(texto));
    boton->SelectItem(i, FALSE);
  }
  return e;
}

void CComandosMarco::OnTipoRepresentacionElegido(CBCGToolbarComboBoxButton* boton) {
  if (!boton || !m_e.grafico || !m_e.grafico->HayVistaGrafico()) return;
  auto* tiprep = dynamic_cast<CTBComboTipRep*>(boton);
  // The special combo knows its own type codes; in another combo the position serves as the type.
  // A negative value means that nothing is selected and is ignored.
  const int tipo = tiprep ? tiprep->GetTipo() : boton->GetCurSel();
  if (tipo >= 0) m_e.grafico->SetTipoRepresentacionFDS(tipo);
}

CComandosMarco::Estado CComandosMarco::ActualizarTipoRepresentacion(CBCGToolbarComboBoxButton* boton) {
  Estado e;
  e.habilitado = m_e.grafico && m_e.grafico->HayVistaGrafico() && m_e.grafico->GetObjectRepFDS() != 0;
  auto* tiprep = dynamic_cast<CTBComboTipRep*>(boton);
  if (!e.habilitado || !tiprep || tiprep->IsDroppedDown()) return e;
  // The working mode follows the selected object, indicator or not, and is set before the button's
  // type is compared with the object's.
  tiprep->SetModoTrabajo(m_e.grafico->IsIndicatorRepFDS() != 0);
  const int tipo = m_e.grafico->GetTipoRepObjeto();
  if (tiprep->GetTipo() != tipo) tiprep->SetTipo(tipo);
  return e;
}

// ---- the table spin button ------------------------------------------------------------------------

void CComandosMarco::RecargarRutasTablas() {
  // Cleared first, so when tables are not available the list is empty and keeps no old paths.
  m_rutasTablas.clear();
  if (m_e.tablas && m_e.rolDisponible && m_e.rolDisponible(ROL_TABLA)) m_rutasTablas = m_e.tablas->CargarNombresTablas();
}

void CComandosMarco::LlenarListaTablas(CBCGToolbarComboBoxButton* boton) {
  if (!boton) return;
  // Remembered because the items are about to be removed. Items must stay in the order of
  // m_rutasTablas, since OnSpinTablas and OnSpinPosicion use the selection as an index into it. If
  // the list has become shorter than the old position, nothing is selected again.
  const int sel = boton->GetCurSel();
  boton->RemoveAllItems();
  for (const CString& ruta : m_rutasTablas) boton->AddItem(NombreSinExtension(ruta));
  if (sel < boton->GetCount()) boton->SelectItem(sel, FALSE);
}

// Notification 9 reloads the paths and refills the list; 1 loads the symbols of the selected
// table. The result is 0 only when the selection has no path behind it; unknown notifications and
// a null button give 1.
LRESULT CComandosMarco::OnSpinTablas(UINT nNotificacion, CBCGToolbarSpinButton* boton) {
  if (!boton) return 1;
  if (nNotificacion == 9) {
    RecargarRutasTablas();
    LlenarListaTablas(boton);
    return 1;
  }
  if (nNotificacion == 1) {
    const int sel = boton->GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(m_rutasTablas.size())) return 0;
    m_simbolosTabla.clear();
    if (m_e.tablas) m_simbolosTabla = m_e.tablas->CargarTablaSimbolos(m_rutasTablas[static_cast<std::size_t>(sel)]);
    // The position is an index into the symbols just loaded: 40 symbols give the range 0 to 39.
    boton->SetRange(0, static_cast<int>(m_simbolosTabla.size()) - 1);
    return 1;
  }
  return 1;
}

void CComandosMarco::OnSpinPosicion(CBCGToolbarSpinButton* boton) {
  if (!boton || !m_e.grafico || !m_e.grafico->HayVistaGrafico()) return;
  const int p = boton->GetPos();
  const int sel = boton->GetCurSel();
  // Position and selection come from the button while the lists live here, so both are checked
  // against the current sizes before indexing.
  if (p < 0 || p >= static_cast<int>(m_simbolosTabla.size())) return;
  if (sel < 0 || sel >= static_cast<int>(m_rutasTablas.size())) return;
  m_e.grafico->CargarSimboloTabla(m_simbolosTabla[static_cast<std::size_t>(p)],
                                  m_rutasTablas[static_cast<std::size_t>(sel)]);
}

void CComandosMarco::AbrirExplorer(const CString& ruta) {
  if (!m_e.ventanas || ruta.IsEmpty()) return;
  if (auto g = m_e.ventanas->NuevoGrafico(true)) g->NuevoExplorer(ruta);
}

}  // namespace orv::app
