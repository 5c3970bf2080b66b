// vbamuestras TEXTS DATA: writes the two sample projects shipped under DATA (the application's
// Documentos/Vba folder) from the texts of their modules.
// vbamuestras --comprobar TEXTS DATA: reads the shipped project files and checks that each holds
// exactly the modules of its texts, in the shape a new project of its kind has; says what differs.
//
// TEXTS holds a folder per project (MiMedia, MiSistema) with one text file per module, named after
// the module with ".txt": the designer class and the constants module "UserConstants". The texts are
// UTF-8 with any line ends; the project files keep them as the editor does (Windows-1252, CR LF).
//
// Exit status: 0 done (or the files match), 1 a file could not be read or written (or they differ),
// 2 wrong arguments.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vba/project_file.h"

namespace {

using orv::vba::ComponentType;
using orv::vba::ProjectComponent;
using orv::vba::ProjectData;

// A shipped sample: the project, its kind's folder, designer and type library.
struct tagMUESTRA {
  const char* proyecto;
  const char* carpeta;      // under Documentos/Vba
  const char* disenador;    // the designer class (ProgID "<proyecto>.<disenador>")
  int nIndiceDisenador;     // the editor's designer of the kind
  const char* referencia;   // the kind's type library
  const char* id;           // the project's identity, kept from release to release
  const char* biblioteca;   // the build file name: the kind folder takes it when the project is opened
};

constexpr tagMUESTRA kMuestras[] = {
    {"MiMedia", "Indicadores", "thisIndicator", 2, "OscUserLib", "{0CB2EB09-791B-4AB8-A43E-836A38A50111}",
     "DOCUMENTOS\\VBA\\INDICADORES\\MIMEDIA.DLL"},
    {"MiSistema", "Sistemas", "thisSystem", 1, "SysUserLib", "{4AB7247C-7949-415E-8A63-DCD748297571}",
     "DOCUMENTOS\\VBA\\SISTEMAS\\MISISTEMA.DLL"},
};

bool LeerTexto(const std::string& ruta, std::string& texto) {
  std::ifstream in(ruta, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  texto = s.str();
  return !in.bad();
}

// The module of a text file, or false (said on stderr) when the file cannot be read.
bool Modulo(const std::string& textos, const tagMUESTRA& m, const char* nombre, ComponentType tipo, int indice,
            ProjectComponent& c) {
  const std::string ruta = textos + "/" + m.proyecto + "/" + nombre + ".txt";
  std::string texto;
  if (!LeerTexto(ruta, texto)) {
    std::fprintf(stderr, "vbamuestras: no se puede leer %s\n", ruta.c_str());
    return false;
  }
  c.name = nombre;
  c.type = tipo;
  c.designerIndex = indice;
  c.lines = orv::vba::SplitLines(texto);
  return true;
}

// The project as its texts make it.
bool Proyecto(const std::string& textos, const tagMUESTRA& m, ProjectData& p) {
  p = ProjectData{};
  orv::vba::GuidFromString(m.id, &p.id);
  p.name = m.proyecto;
  p.buildFileName = m.biblioteca;
  p.debugStartupOption = 0;
  p.references = {m.referencia};
  p.components.resize(2);
  return Modulo(textos, m, m.disenador, ComponentType::Designer, m.nIndiceDisenador, p.components[0]) &&
         Modulo(textos, m, "UserConstants", ComponentType::ClassModule, 0, p.components[1]);
}

std::string Ruta(const std::string& datos, const tagMUESTRA& m) {
  return datos + "/" + m.carpeta + "/" + m.proyecto + ".vba";
}

const char* NombreTipo(ComponentType t) {
  switch (t) {
    case ComponentType::StdModule: return "módulo";
    case ComponentType::ClassModule: return "clase";
    case ComponentType::Designer: return "diseñador";
  }
  return "?";
}

// The differences between the shipped file and its texts, one line each on stderr; true when none.
bool Comparar(const std::string& ruta, const ProjectData& leido, const ProjectData& esperado) {
  bool igual = true;
  auto diferencia = [&](const std::string& que) {
    std::fprintf(stderr, "vbamuestras: %s: %s\n", ruta.c_str(), que.c_str());
    igual = false;
  };
  if (leido.name != esperado.name) diferencia("el proyecto se llama " + leido.name);
  if (leido.id != esperado.id) diferencia("la identidad es " + orv::vba::GuidToString(leido.id));
  if (leido.debugStartupOption != 0) diferencia("DebugStartupOption no es 0");
  if (leido.buildFileName != esperado.buildFileName) diferencia("la biblioteca es " + leido.buildFileName);
  if (leido.references != esperado.references) diferencia("las referencias no son las del tipo de proyecto");
  if (leido.components.size() != esperado.components.size())
    diferencia("tiene " + std::to_string(leido.components.size()) + " módulos");
  for (std::size_t i = 0; i < leido.components.size() && i < esperado.components.size(); ++i) {
    const ProjectComponent& a = leido.components[i];
    const ProjectComponent& b = esperado.components[i];
    if (a.name != b.name || a.type != b.type || a.designerIndex != b.designerIndex) {
      diferencia("el módulo " + std::to_string(i + 1) + " es " + a.name + " (" + NombreTipo(a.type) + "), no " + b.name);
      continue;
    }
    const std::size_t n = std::min(a.lines.size(), b.lines.size());
    std::size_t j = 0;
    while (j < n && a.lines[j] == b.lines[j]) ++j;
    if (j < n)
      diferencia(a.name + ", línea " + std::to_string(j + 1) + ": «" + a.lines[j] + "» en lugar de «" + b.lines[j] + "»");
    else if (a.lines.size() != b.lines.size())
      diferencia(a.name + " tiene " + std::to_string(a.lines.size()) + " líneas, el texto " + std::to_string(b.lines.size()));
  }
  return igual;
}

int Uso() {
  std::fprintf(stderr, "uso: vbamuestras [--comprobar] CARPETA_TEXTOS CARPETA_VBA\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool comprobar = false;
  if (!args.empty() && args[0] == "--comprobar") {
    comprobar = true;
    args.erase(args.begin());
  }
  if (args.size() != 2 || args[0].empty() || args[0][0] == '-' || args[1].empty() || args[1][0] == '-') return Uso();
  const std::string& textos = args[0];
  const std::string& datos = args[1];
  int resultado = 0;
  for (const tagMUESTRA& m : kMuestras) {
    ProjectData p;
    if (!Proyecto(textos, m, p)) return 1;
    const std::string ruta = Ruta(datos, m);
    try {
      if (comprobar) {
        if (!Comparar(ruta, orv::vba::ReadProjectFile(ruta), p)) resultado = 1;
      } else {
        orv::vba::WriteProjectFile(ruta, p);
      }
    } catch (const orv::vba::ProjectFileError& e) {
      std::fprintf(stderr, "vbamuestras: %s: %s\n", ruta.c_str(), e.what());
      resultado = 1;
    }
  }
  return resultado;
}
