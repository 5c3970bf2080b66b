// The code the program writes into user projects: the kind's class template, the "UserConstants"
// module of the catalog's user items, and the code sections between marker lines.
//
// Markers are whole lines (blanks around them aside) found once each, the opening one first, both
// in the section's place (the module's declarations for module-level sections, the section's
// procedure for the others), with no other section's marker between them. A marker the user
// damaged (one missing, repeated, swapped, moved out of place, or a line that still names the
// section between ¡ and ! but is no longer its marker) stops the whole rewrite: no section is
// rewritten, so no byte of the user's code changes, and the user is told once which sections it
// is. Rewriting between the wrong lines, or rewriting the parameters' initialisation from
// declarations that could not be read, would delete the user's code.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/msgbox.h"
#include "catalogs/admcatalogo.h"
#include "vba/vba.h"
#include "vba/vbe.h"
#include "vbahost/proyectovba.h"
#include "vbahost/serviciosvba.h"
#include "yrbcore/parametros.h"

using orv::vba::CodeModule;
using orv::vba::ComponentType;
using orv::vba::VBComponent;
using orv::vba::VbeError;

namespace {

// The text of a line without the blanks (spaces, tabs) and line ends around it.
std::string_view SinBlancos(std::string_view s) {
  const auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
  return s;
}

bool CaracterDePalabra(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// The words of a line's code (before a comment), lower case, up to `maximo` of them; the
// punctuation between them is skipped.
std::vector<std::string> Palabras(std::string_view linea) {
  std::vector<std::string> palabras;
  std::string actual;
  bool enCadena = false;
  for (char c : linea) {
    if (enCadena) {
      if (c == '"') enCadena = false;
      continue;
    }
    if (c == '\'') break;
    if (c == '"') {
      enCadena = true;
      if (!actual.empty()) palabras.push_back(std::move(actual)), actual.clear();
      palabras.emplace_back("\"");
      continue;
    }
    if (CaracterDePalabra(static_cast<unsigned char>(c))) {
      actual += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    } else {
      if (!actual.empty()) palabras.push_back(std::move(actual)), actual.clear();
      if (c != ' ' && c != '\t') palabras.emplace_back(1, c);
    }
  }
  if (!actual.empty()) palabras.push_back(std::move(actual));
  // "Rem" comments.
  for (std::size_t i = 0; i < palabras.size(); ++i)
    if (palabras[i] == "rem") {
      palabras.resize(i);
      break;
    }
  return palabras;
}

CString Formato(const char* formato, const char* a) {
  CString s;
  s.Format(formato, a);
  return s;
}

CString Formato(const char* formato, const char* a, const char* b) {
  CString s;
  s.Format(formato, a, b);
  return s;
}

void GenerarEnumConstantes(CAdmCatalogo& catalogo, const char* nombre, char tipo, CStringArray& lineas) {
  lineas.Add(CString("Enum ") + nombre);
  CDWordArray ids;
  catalogo.GetItemIDs(ids, tipo);
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
    const long id = static_cast<long>(ids[i]);
    const tagITEMCATALOGO* item = catalogo.GetItemFromId(id);
    if (!item || item->Owner != 1) continue;
    CString linea;
    linea.Format("\t%s = %ld'\t%s", static_cast<const char*>(orv::GetTextField(item->Codigo)), id * 1000,
                 static_cast<const char*>(orv::GetTextField(item->Nombre)));
    lineas.Add(linea);
  }
  lineas.Add("End Enum");
}

// The one message of a rewrite refused for damaged markers, naming each section by its opening
// marker.
CString MensajeMarcasDanadas(const CStringArray& secciones) {
  CString nombres;
  for (INT_PTR i = 0; i < secciones.GetSize(); ++i) {
    if (i > 0) nombres += i + 1 == secciones.GetSize() ? " y " : ", ";
    nombres += "\"" + secciones[i] + "\"";
  }
  CString texto;
  texto.Format(
      "Las marcas de %s %s no están completas o no están en su sitio.\nNo se ha modificado el código del "
      "proyecto ni se ha generado: corrija las marcas y vuelva a intentarlo.",
      secciones.GetSize() > 1 ? "las secciones" : "la sección", static_cast<const char*>(nombres));
  return texto;
}

// The section a marker line names, lower case: what is left of a line holding ¡ or ! once the
// apostrophe in front and the blanks, ¡ and ! at both ends are taken away ("'¡¡ Parameters", "'¡
// Parameters", "'Parameters !!" and "¡¡Parameters" all name "parameters"). Empty for a line with
// neither ¡ nor !.
std::string NombreMarca(std::string_view linea) {
  static constexpr std::string_view kAbre = "\xC2\xA1";  // ¡ in UTF-8
  std::string_view l = SinBlancos(linea);
  if (l.find(kAbre) == std::string_view::npos && l.find('!') == std::string_view::npos) return {};
  const auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '!'; };
  for (bool cambio = true; cambio && !l.empty();) {
    cambio = false;
    if (l.front() == '\'' || blanco(l.front())) {
      l.remove_prefix(1);
      cambio = true;
    } else if (l.substr(0, kAbre.size()) == kAbre) {
      l.remove_prefix(kAbre.size());
      cambio = true;
    }
  }
  for (bool cambio = true; cambio && !l.empty();) {
    cambio = false;
    if (blanco(l.back())) {
      l.remove_suffix(1);
      cambio = true;
    } else if (l.size() >= kAbre.size() && l.substr(l.size() - kAbre.size()) == kAbre) {
      l.remove_suffix(kAbre.size());
      cambio = true;
    }
  }
  std::string nombre(l);
  for (char& c : nombre)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return nombre;
}

// The names of every section the program writes ("pdv declarations" ... "parameters
// initialization").
const std::vector<std::string>& NombresSecciones() {
  static const std::vector<std::string> nombres = [] {
    std::vector<std::string> n;
    for (int id : {kSeccionDeclaracionesPdv, kSeccionInicializacionesPdv, kSeccionCodigoPdv, kSeccionParametrosPdv,
                   kSeccionParametros, kSeccionInicializacionParametros})
      n.push_back(NombreMarca(SeccionVba(id).strMarcaInicio.View()));
    return n;
  }();
  return nombres;
}

}  // namespace

// ---- Template ---------------------------------------------------------------------------------

CString GenerarPlantilla(int tipo) {
  CString texto = "Option Explicit\n";
  const char* a = ClaseTipoProyecto(tipo);
  const char* e = InterfazTipoProyecto(tipo);
  if (tipo >= kTipoSistema && tipo <= kTipoEstudio) {
    texto += Formato("Public APP As %s\nImplements %s\n", a, e);
    texto += Formato("Public Sub %s_OnInitCalculate()\nWith App\nEnd With\nEnd Sub\n", e);
    texto += Formato("Public Sub %s_OnCalculateBar(ByVal Bar As Long)\nWith App\nEnd With\nEnd Sub\n", e);
    texto += Formato("Public Sub %s_OnSetParameters(ParamArray ParamList() As Variant)\nEnd Sub\n", e);
    texto += Formato(
        "Public Sub %s_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\n\tDim i As Long\n\ti = "
        "APP.StartBar\n\tif StartBar > i then\n\t\ti=StartBar\n\tend if\n\tWhile Not APP.ShouldTerminate And i <= "
        "FinalBar\n\t\tAPP.CurrentBar = i\n\t\t%s_OnCalculateBar i\n\t\ti = i + 1\n\tWend\nEnd Sub\n",
        e, e);
    texto += Formato(
        "Private Sub %sInstance_OnConnection(ByVal Application As %s, ByVal MTDllInst As Object, Custom() As "
        "Variant)\n\tSet APP = Application\nEnd Sub\n",
        a, a);
    texto += Formato("Private Sub %sInstance_OnDisconnection(Custom() As Variant)\nEnd Sub\n", a);
  } else if (tipo == kTipoTabla) {
    texto += Formato("Public APP As %s\nImplements %s\n", a, e);
    texto += Formato(
        "Private Sub %s_OnTableInitialized()\nAPP.Initialized = False\nWith APP\nEnd With\nAPP.Initialized = "
        "True\nEnd Sub\n",
        e);
    texto += Formato(
        "Private Sub %s_OnAnyChange()\nIf Not APP.Initialized Then\n\tExit Sub\nEnd If\nWith APP\nEnd With\nEnd "
        "Sub\n",
        e);
    texto += Formato(
        "Private Sub %s_OnCellChanged(ByVal x As Long, ByVal y As Long, ByVal NewValue As Variant, ByVal OldValue "
        "As Variant)\nIf Not APP.Initialized Then\n\tExit Sub\nEnd If\nWith APP\nEnd With\nEnd Sub\n",
        e);
    texto += Formato("Private Sub %s_OnError(ByVal ErrorNumber As Long, ByVal Description As String)\nEnd Sub\n", e);
    texto += Formato("Public Sub %s_OnSetParameters(ParamArray ParamList() As Variant)\nEnd Sub\n", e);
    texto += Formato(
        "Private Sub %sInstance_OnConnection(ByVal Application As %s, ByVal MTDllInst As Object, Custom() As "
        "Variant)\n\tSet APP = Application\nEnd Sub\n",
        a, a);
    texto += Formato("Private Sub %sInstance_OnDisconnection(Custom() As Variant)\nEnd Sub\n", a);
  }
  return texto;
}

void CProyectoVba::EscribirPlantilla() {
  if (!ComponenteEnProyecto(m_pDisenador)) return;
  m_pDisenador->CodeModule().AddFromString(GenerarPlantilla(m_nTipo).View());
}

// ---- UserConstants ----------------------------------------------------------------------------

void GenerarLineasConstantes(CAdmCatalogo* catalogo, CStringArray* lineas) {
  lineas->Add("Option Explicit");
  lineas->Add("Option Base 1");
  lineas->Add("");
  if (catalogo) {
    struct Enum {
      const char* nombre;
      char tipo;
      bool lineaDespues;
    };
    static constexpr Enum kEnums[] = {{"StrategyConstants", static_cast<char>(ITEM_TIPO_SISTEMA), true},
                                      {"IndicatorConstants", static_cast<char>(ITEM_TIPO_INDICADOR), true},
                                      {"PaintbarConstants", static_cast<char>(ITEM_TIPO_PAINTBAR), false}};
    for (const Enum& e : kEnums) {
      CStringArray enumeracion;
      GenerarEnumConstantes(*catalogo, e.nombre, e.tipo, enumeracion);
      if (enumeracion.GetSize() <= 2) continue;  // an empty Enum is left out
      for (INT_PTR i = 0; i < enumeracion.GetSize(); ++i) lineas->Add(enumeracion[i]);
      if (e.lineaDespues) lineas->Add("");
    }
  }
  lineas->Add("");
}

int CProyectoVba::CrearModuloConstantes(CString nombre) {
  if (!ProyectoEnVbe()) return 0;
  CServiciosVba* servicios = GetServiciosVba();
  CStringArray lineas;
  GenerarLineasConstantes(servicios ? servicios->GetCatalogo() : nullptr, &lineas);
  VBComponent* modulo = nullptr;
  try {
    modulo = &m_pProyecto->VBComponents().Add(ComponentType::ClassModule);
    modulo->SetName(nombre.View());
  } catch (const VbeError&) {
    if (modulo) {
      try {
        m_pProyecto->VBComponents().Remove(*modulo);
      } catch (const VbeError&) {}
    }
    return 0;
  }
  std::vector<std::string> texto;
  texto.reserve(static_cast<std::size_t>(lineas.GetSize()));
  for (INT_PTR i = 0; i < lineas.GetSize(); ++i) texto.push_back(lineas[i].Str());
  modulo->CodeModule().SetLines(std::move(texto));
  m_pConstantes = modulo;
  return 1;
}

void CProyectoVba::GenerarConstantes(BOOL mostrar) {
  CServiciosVba* servicios = GetServiciosVba();
  if (!servicios || !ComponenteEnProyecto(m_pConstantes)) return;
  servicios->GetVbe().SetVisible(false);
  // The module is written anew from the catalog at every open: that marks no project changed.
  orv::vba::VBProject::DerivedChanges derivado(*m_pProyecto);
  try {
    m_pProyecto->VBComponents().Remove(*m_pConstantes);
  } catch (const VbeError&) {
    // A locked project keeps its module as it is.
    return;
  }
  m_pConstantes = nullptr;
  CrearModuloConstantes("UserConstants");
  if (mostrar && m_pDisenador) MostrarCodigo();
}

// ---- Sections ---------------------------------------------------------------------------------

void CProyectoVba::CrearSeccionesDiseno() {
  if (m_nTipo == kTipoTabla) return;
  for (int id : {kSeccionDeclaracionesPdv, kSeccionInicializacionesPdv, kSeccionCodigoPdv, kSeccionParametrosPdv}) {
    tagSECCION_VBA seccion = SeccionVba(id);
    if (id == kSeccionInicializacionesPdv) seccion.lineas.Add("\t.StartBar = 0");
    SetSeccion(seccion);
  }
}

void CProyectoVba::CrearSeccionesParametros() {
  SetSeccion(SeccionVba(kSeccionParametros));
  SetSeccion(SeccionVba(kSeccionInicializacionParametros));
}

VBComponent* CProyectoVba::GetComponenteSeccion(int id) const {
  switch (id) {
    case kSeccionDeclaracionesPdv:
    case kSeccionInicializacionesPdv:
    case kSeccionCodigoPdv:
    case kSeccionParametrosPdv:
    case kSeccionParametros:
    case kSeccionInicializacionParametros: return ComponenteEnProyecto(m_pDisenador) ? m_pDisenador : nullptr;
    default: return nullptr;
  }
}

void CProyectoVba::GuardarSeccion(const tagSECCION_VBA& seccion) {
  m_bSeccionesCambiadas = 1;
  for (INT_PTR i = 0; i < m_secciones.GetSize(); ++i)
    if (m_secciones[i].nId == seccion.nId) {
      m_secciones[i] = seccion;
      return;
    }
  m_secciones.Add(seccion);
}

void CProyectoVba::SetSeccion(const tagSECCION_VBA& seccion) {
  GuardarSeccion(seccion);
  VBComponent* componente = GetComponenteSeccion(seccion.nId);
  if (!componente) return;
  tagREGION_SECCION region;
  // There already, or damaged: left alone (the rewrite refuses damaged markers and says why).
  if (BuscarMarcas(componente, seccion, &region) != 0) return;
  InsertarMarcas(componente->CodeModule(), seccion);
}

// The name of the procedure a section lies in (empty for module-level sections).
static CString ProcedimientoSeccion(int id, int tipo) {
  const char* e = InterfazTipoProyecto(tipo);
  CString nombre;
  if (id == kSeccionInicializacionesPdv)
    nombre.Format("%s_OnInitCalculate", e);
  else if (id == kSeccionCodigoPdv)
    nombre.Format("%s_OnCalculateBar", e);
  else if (id == kSeccionInicializacionParametros)
    nombre.Format("%s_OnSetParameters", e);
  return nombre;
}

void CProyectoVba::InsertarMarcas(CodeModule& modulo, const tagSECCION_VBA& seccion) {
  try {
    switch (seccion.nId) {
      case kSeccionDeclaracionesPdv:
      case kSeccionParametrosPdv:
      case kSeccionParametros:
        modulo.InsertLines(1, seccion.strMarcaInicio.View());
        modulo.InsertLines(2, seccion.strMarcaFin.View());
        break;
      case kSeccionInicializacionesPdv: {
        const int l = modulo.ProcBodyLine(ProcedimientoSeccion(seccion.nId, m_nTipo).View());
        modulo.InsertLines(l + 2, seccion.strMarcaInicio.View());
        modulo.InsertLines(l + 3, seccion.lineas.GetSize() > 0 ? seccion.lineas[0].View() : std::string_view());
        modulo.InsertLines(l + 4, seccion.strMarcaFin.View());
        break;
      }
      case kSeccionCodigoPdv: {
        const int l = modulo.ProcBodyLine(ProcedimientoSeccion(seccion.nId, m_nTipo).View());
        modulo.InsertLines(l + 2, seccion.strMarcaInicio.View());
        modulo.InsertLines(l + 3, seccion.strMarcaFin.View());
        break;
      }
      case kSeccionInicializacionParametros: {
        const int l = modulo.ProcBodyLine(ProcedimientoSeccion(seccion.nId, m_nTipo).View());
        modulo.InsertLines(l + 1, seccion.strMarcaInicio.View());
        modulo.InsertLines(l + 2, seccion.strMarcaFin.View());
        break;
      }
      default: break;
    }
  } catch (const VbeError&) {
    // The procedure is not in the module (or the project is locked): no markers.
  }
}

int CProyectoVba::BuscarMarcas(VBComponent* componente, const tagSECCION_VBA& seccion, tagREGION_SECCION* region) {
  if (!componente || !ComponenteEnProyecto(componente)) {
    AfxMessageBox("No se encontró el módulo de código.\n¿Está cargado el proyecto VBA?", MB_OK);
    return 0;
  }
  const CodeModule& modulo = componente->CodeModule();
  const std::vector<std::string>& lineas = modulo.AllLines();
  const std::string_view marcaInicio = SinBlancos(seccion.strMarcaInicio.View());
  const std::string_view marcaFin = SinBlancos(seccion.strMarcaFin.View());
  const std::string nombre = NombreMarca(marcaInicio);
  const std::vector<std::string>& nombres = NombresSecciones();
  // Per line: 0 nothing, 1 this section's opening marker, 2 its closing one, 3 a damaged marker
  // of it, 4 a marker (whole or damaged) of another section.
  std::vector<char> clase(lineas.size(), 0);
  int inicio = 0, fin = 0, nInicios = 0, nFines = 0, nDanadas = 0;
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    const std::string_view l = SinBlancos(lineas[i]);
    if (l == marcaInicio) {
      clase[i] = 1;
      ++nInicios;
      inicio = static_cast<int>(i) + 1;
    } else if (l == marcaFin) {
      clase[i] = 2;
      ++nFines;
      fin = static_cast<int>(i) + 1;
    } else if (const std::string n = NombreMarca(l); !n.empty()) {
      if (n == nombre) {
        clase[i] = 3;
        ++nDanadas;
      } else if (std::find(nombres.begin(), nombres.end(), n) != nombres.end()) {
        clase[i] = 4;
      }
    }
  }
  if (nInicios == 0 && nFines == 0 && nDanadas == 0) return 0;
  bool bien = nInicios == 1 && nFines == 1 && nDanadas == 0 && inicio < fin;
  // Sections do not nest: another section's marker inside this one means the markers were mixed up.
  for (int l = inicio + 1; bien && l < fin; ++l) bien = clase[static_cast<std::size_t>(l - 1)] == 0;
  if (bien) {
    // Both in the section's place: inside the body of the section's procedure, or outside every
    // procedure for module-level sections.
    std::string fuente;
    for (const std::string& l : lineas) fuente.append(l).push_back('\n');
    const std::vector<orv::vba::ProcedureOutline> procedimientos = orv::vba::Outline(fuente);
    const auto procedimientoDe = [&](int linea) -> std::string {
      for (const orv::vba::ProcedureOutline& p : procedimientos) {
        const int ultima = p.endLine > 0 ? p.endLine : static_cast<int>(lineas.size());
        if (linea >= p.bodyLine && linea <= ultima) return p.name;
      }
      return {};
    };
    const std::string procInicio = procedimientoDe(inicio);
    const std::string procFin = procedimientoDe(fin);
    const CString esperado = seccion.bEnProcedimiento ? ProcedimientoSeccion(seccion.nId, m_nTipo) : CString();
    bien = procInicio == procFin && CString(procInicio).CompareNoCase(esperado) == 0;
  }
  if (!bien) return -1;
  if (region) {
    region->nLineaInicio = inicio;
    region->nLineaFin = fin;
    region->pModulo = &componente->CodeModule();
  }
  return 1;
}

void CProyectoVba::GetSeccion(tagSECCION_VBA* seccion) {
  if (!seccion) return;
  VBComponent* componente = GetComponenteSeccion(seccion->nId);
  if (!componente) {
    AfxMessageBox("No se encontró el componente.", MB_OK);
    return;
  }
  tagREGION_SECCION region;
  // Damaged markers: nothing is read. The section is stored before the rewrite, which then finds
  // them damaged, changes nothing and says why.
  if (BuscarMarcas(componente, *seccion, &region) != 1) return;
  // Every line between the markers, empty ones included, without its line end.
  const std::vector<std::string>& lineas = region.pModulo->AllLines();
  for (int l = region.nLineaInicio + 1; l < region.nLineaFin; ++l)
    seccion->lineas.Add(CString(lineas[static_cast<std::size_t>(l - 1)]));
}

void IndentarLineas(const CStringArray& lineas, CStringArray* resultado) {
  int nivel = 0;
  const auto tabs = [](int n) { return n > 0 ? CString('\t', n) : CString(); };
  for (INT_PTR i = 0; i < lineas.GetSize(); ++i) {
    const CString& linea = lineas[i];
    const std::vector<std::string> p = Palabras(linea.View());
    const std::string primera = p.empty() ? std::string() : p.front();
    int sangria;
    if (primera == "else" || primera == "elseif") {
      sangria = 1 + (nivel - 1);
    } else if (primera == "endif" || primera == "wend" || primera == "next" ||
               (primera == "end" && p.size() > 1 && p[1] == "if")) {
      --nivel;
      sangria = 1 + nivel;
    } else if (primera == "if") {
      // A block If ends its line with Then; a one-line If (If x Then y) opens nothing.
      sangria = 1 + nivel;
      if (p.back() == "then") ++nivel;
    } else if (primera == "while" || primera == "for") {
      sangria = 1 + nivel;
      ++nivel;
    } else {
      sangria = 1 + nivel;
    }
    resultado->Add(tabs(sangria) + linea);
  }
}

void CProyectoVba::ReemplazarLineas(const tagSECCION_VBA& seccion, const tagREGION_SECCION& region) {
  CodeModule& modulo = *region.pModulo;
  // The section's text: module-level lines joined with line feeds, written in one piece (an empty
  // text writes nothing); those inside a procedure indented, one by one.
  CString texto;
  CStringArray indentadas;
  if (!seccion.bEnProcedimiento) {
    for (INT_PTR i = 0; i < seccion.lineas.GetSize(); ++i) {
      if (i > 0) texto += "\n";
      texto += seccion.lineas[i];
    }
  } else {
    IndentarLineas(seccion.lineas, &indentadas);
  }
  // A section that already reads so is left as it is: the project stays unmodified.
  std::vector<std::string> nuevas;
  if (!seccion.bEnProcedimiento) {
    nuevas = orv::vba::SplitLines(texto.View());
  } else {
    for (INT_PTR i = 0; i < indentadas.GetSize(); ++i) {
      std::vector<std::string> partes = orv::vba::SplitLines(indentadas[i].View());
      if (partes.empty()) partes.emplace_back();  // an empty line is still one line
      nuevas.insert(nuevas.end(), partes.begin(), partes.end());
    }
  }
  const std::vector<std::string>& actuales = modulo.AllLines();
  const int n = region.nLineaFin - region.nLineaInicio - 1;
  if (n == static_cast<int>(nuevas.size()) &&
      std::equal(nuevas.begin(), nuevas.end(), actuales.begin() + region.nLineaInicio))
    return;
  if (n > 0) modulo.DeleteLines(region.nLineaInicio + 1, n);
  if (!seccion.bEnProcedimiento) {
    if (!texto.IsEmpty()) modulo.InsertLines(region.nLineaInicio + 1, texto.View());
  } else {
    for (INT_PTR i = 0; i < indentadas.GetSize(); ++i)
      modulo.InsertLines(region.nLineaInicio + 1 + static_cast<int>(i), indentadas[i].View());
  }
}

int CProyectoVba::ActualizarSecciones() {
  // Every section's markers first: one damaged section stops the whole rewrite before any line
  // changes (a section read from damaged markers was read empty: rewriting what depends on it
  // would lose code).
  CStringArray danadas;
  for (INT_PTR i = 0; i < m_secciones.GetSize(); ++i) {
    const tagSECCION_VBA& seccion = m_secciones[i];
    VBComponent* componente = GetComponenteSeccion(seccion.nId);
    if (componente && BuscarMarcas(componente, seccion, nullptr) == -1) danadas.Add(seccion.strMarcaInicio);
  }
  if (danadas.GetSize() > 0) {
    AfxMessageBox(MensajeMarcasDanadas(danadas), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  for (INT_PTR i = 0; i < m_secciones.GetSize(); ++i) {
    const tagSECCION_VBA& seccion = m_secciones[i];
    VBComponent* componente = GetComponenteSeccion(seccion.nId);
    if (!componente) continue;
    tagREGION_SECCION region;
    if (BuscarMarcas(componente, seccion, &region) != 1) continue;
    try {
      ReemplazarLineas(seccion, region);
    } catch (const VbeError& e) {
      // The editor refuses every change to a protected project before making any.
      if (e.number == orv::vba::kVbeProjectLocked)
        AfxMessageBox("Este proyecto está protegido. No puede ser modificado.", MB_OK);
      else
        AfxMessageBox(e.description.c_str(), MB_OK);
      break;
    }
  }
  return static_cast<int>(m_secciones.GetSize());
}

void CProyectoVba::GetDeclaraciones(CStringArray* lineas) const {
  for (INT_PTR i = 0; i < m_secciones.GetSize(); ++i) {
    const tagSECCION_VBA& seccion = m_secciones[i];
    if (seccion.nId != kSeccionParametrosPdv && seccion.nId != kSeccionParametros) continue;
    for (INT_PTR j = 0; j < seccion.lineas.GetSize(); ++j) lineas->Add(seccion.lineas[j]);
  }
}

void CProyectoVba::GenerarParametros(tagSECCION_VBA* seccion) {
  if (!seccion) return;
  CStringArray declaraciones;
  GetDeclaraciones(&declaraciones);
  // A declaration the parser refuses stops the list there; the catalog registration of the
  // build reports it.
  CParametros parametros(1);
  ParsearDeclaraciones(declaraciones, &parametros);
  for (INT_PTR i = 0; i < parametros.GetSize(); ++i) {
    CString linea;
    linea.Format("%s = ParamList(%d)", static_cast<const char*>(parametros[i].GetNombre()), static_cast<int>(i + 1));
    seccion->lineas.Add(linea);
  }
}
