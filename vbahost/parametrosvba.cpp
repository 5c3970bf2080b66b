// Parameter declarations of user projects and the catalog item of a built project.
//
// A declaration line is read as words: the keyword (Dim, Public or Private), the name, "As", the
// type, and nothing more before an optional comment, whose text (after the first apostrophe,
// trailing blanks removed) is the parameter's default value. Keywords and types compare without
// regard to case, as the language does. Any other line is not a parameter and is skipped.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/cstring.h"
#include "base/codepage.h"
#include "base/fields.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "catalogs/admcatalogo.h"
#include "vbahost/proyectovba.h"
#include "vbahost/serviciosvba.h"
#include "yrbcore/catvariant.h"
#include "yrbcore/parametros.h"

namespace {

// The longest parameter name the catalog's name field holds.
constexpr int kMaxNombreParametro = 50;

// What one line yields, filled in stages by Analizar: the value first, then the name, then the
// type. A line can stop at any stage, so "Dim x '5" has a name and a value but keeps tipo at -1.
struct tagDECLARACION {
  CString nombre;
  signed char tipo = -1;  // -1: not a parameter
  bool tieneValor = false;
  CString valor;
};

// Line ends count as blanks, so a declaration that still carries its CR or LF splits into the same
// words.
bool EsBlanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes from 0x80 up pass as letters, which lets accented names in UTF-8 through byte by byte.
bool EsLetra(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }

// A letter must come first: "a_1" passes, while "_a", "1a" and "x(10)" do not.
bool EsIdentificador(std::string_view s) {
  if (s.empty() || !EsLetra(static_cast<unsigned char>(s.front()))) return false;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (!EsLetra(u) && !(u >= '0' && u <= '9') && u != '_') return false;
  }
  return true;
}

// Characters, not bytes (names are UTF-8).
int Longitud(std::string_view s) {
  // Continuation bytes (10xxxxxx) are left out of the count: "año" is four bytes but three
  // characters.
  int n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

bool IgualSinMayusculas(std::string_view a, const char* b) { return orv::EqualsNoCase(a, b); }

// Matches the whole word; a type outside the table, such as Boolean, gives -1 and the line is then
// not a parameter.
signed char TipoDePalabra(std::string_view palabra) {
  struct Tipo {
    const char* palabra;
    signed char tipo;
  };
  static constexpr Tipo kTipos[] = {
      {"Integer", PARAM_TIPO_INTEGER},
      {"Long", PARAM_TIPO_LONG},
      {"Single", PARAM_TIPO_SINGLE},
      {"Double", PARAM_TIPO_DOUBLE},
      {"DataIdentifier", PARAM_TIPO_DATAIDENTIFIER},
      {"Variant", PARAM_TIPO_VARIANT},
      {"Price", PARAM_TIPO_PRICE},
      {"String", PARAM_TIPO_STRING},
  };
  for (const Tipo& t : kTipos)
    if (IgualSinMayusculas(palabra, t.palabra)) return t.tipo;
  return -1;
}

tagDECLARACION Analizar(const CString& linea) {
  tagDECLARACION d;
  std::string_view texto = linea.View();
  std::string_view codigo = texto;
  // The first apostrophe splits the line, so later ones belong to the value. Leading blanks of the
  // value stay: "' abc" gives " abc".
  const std::size_t apostrofe = texto.find('\'');
  if (apostrofe != std::string_view::npos) {
    codigo = texto.substr(0, apostrofe);
    std::string_view valor = texto.substr(apostrofe + 1);
    while (!valor.empty() && EsBlanco(valor.back())) valor.remove_suffix(1);
    // Set even when nothing follows the apostrophe: an empty default differs from having none.
    d.tieneValor = true;
    d.valor = CString(valor);
  }
  std::vector<std::string_view> palabras;
  std::size_t i = 0;
  while (i < codigo.size()) {
    while (i < codigo.size() && EsBlanco(codigo[i])) ++i;
    const std::size_t inicio = i;
    while (i < codigo.size() && !EsBlanco(codigo[i])) ++i;
    // Trailing blanks leave i equal to inicio at the end of the code, and no empty word is added.
    if (i > inicio) palabras.push_back(codigo.substr(inicio, i - inicio));
  }
  // Early returns hand back d with whatever it has so far, so a line that is all comment still
  // reports a value.
  if (palabras.size() < 2) return d;
  if (!IgualSinMayusculas(palabras[0], "Dim") && !IgualSinMayusculas(palabras[0], "Public") &&
      !IgualSinMayusculas(palabras[0], "Private"))
    return d;
  if (!EsIdentificador(palabras[1])) return d;
  // The name is stored before the type is checked, so GetNombreDeclaracion also answers for "Dim
  // x" or a type that is not in the table.
  d.nombre = CString(palabras[1]);
  // Exactly four words: "Dim x As Long" passes, while "Dim x As String * 5" has six and keeps its
  // name without a type.
  if (palabras.size() != 4 || !IgualSinMayusculas(palabras[2], "As")) return d;
  d.tipo = TipoDePalabra(palabras[3]);
  return d;
}

// Converts the default text by type and stores it as the original, current and default value
// alike. Numbers are all held as double; a type outside the cases leaves p untouched.
void AsignarValor(tagPARAMETRO& p, const tagDECLARACION& d) {
  CCatVariant valor;
  const char* texto = d.valor;
  switch (d.tipo) {
    case PARAM_TIPO_LONG:
    case PARAM_TIPO_DATAIDENTIFIER:
    case PARAM_TIPO_PRICE:
    case PARAM_TIPO_VARIANT: valor = static_cast<double>(orv::AtoL(texto)); break;
    case PARAM_TIPO_DOUBLE: valor = orv::StrToD(texto, nullptr); break;
    // The pass through float gives the value a Single really holds: 0.1 becomes about 0.100000001.
    case PARAM_TIPO_SINGLE: valor = static_cast<double>(static_cast<float>(orv::AtoF(texto))); break;
    case PARAM_TIPO_INTEGER:
      // Kept whole: a default out of an Integer's range is the user's to see, not to wrap.
      valor = static_cast<double>(orv::AtoI(texto));
      break;
    case PARAM_TIPO_STRING: valor = d.valor; break;
    default: return;
  }
  p.Original = valor;
  p.Actual = valor;
  p.Predeterminado = valor;
}

// The first parameter of every user item: the data it works on.
tagPARAMETRO ParametroFuente(bool tabla) {
  tagPARAMETRO p(0);
  p.Id = 0;
  // The three values are emptied because the source has no default; it is chosen when the item is
  // used.
  p.Original.Clear();
  p.Actual.Clear();
  p.Predeterminado.Clear();
  p.DesFormal = PARAM_DES_ENTRADA;
  if (tabla) {
    p.Tipo = PARAM_TIPO_TABLA;
    p.SetNombre("Tabla destino");
    p.SetDescripcion("Tabla sobre la que aplicar la macro");
  } else {
    p.Tipo = PARAM_TIPO_DATAIDENTIFIER;
    p.SetNombre("Fuente Base");
    p.SetDescripcion("Fuente que suministra los datos");
  }
  return p;
}

// Returns 0 so that a caller can set the reason and fail in one statement; with a null error the
// text is dropped.
int Fallo(CString* error, const CString& texto) {
  if (error) *error = texto;
  return 0;
}

// The item's parameter list: the source parameter and the declarations of sections 15 and 20.
bool ListaParametros(CProyectoVba& proyecto, CParametros& lista, CString* error) {
  // Added before the declarations, so the source is at index 0 and the user's first parameter at
  // index 1.
  lista.Add(ParametroFuente(proyecto.GetTipo() == kTipoTabla));
  CStringArray declaraciones;
  proyecto.GetDeclaraciones(&declaraciones);
  return ParsearDeclaraciones(declaraciones, &lista, error) != FALSE;
}

}  // namespace

// ---- Declarations -----------------------------------------------------------------------------

CString GetNombreDeclaracion(const CString& linea) { return Analizar(linea).nombre; }

signed char GetTipoDeclaracion(const CString& linea) {
  const tagDECLARACION d = Analizar(linea);
  return d.nombre.IsEmpty() ? static_cast<signed char>(-1) : d.tipo;
}

// Answers 1 when the line has an apostrophe, whether or not it declares a parameter. valor may be
// null to ask just that; without a known type it receives the raw text.
int GetValorDeclaracion(const CString& linea, CCatVariant* valor) {
  const tagDECLARACION d = Analizar(linea);
  if (!d.tieneValor) return 0;
  if (valor) {
    if (d.tipo >= 0) {
      // A scratch parameter, so the conversion is the same one ParsearDeclaraciones applies.
      tagPARAMETRO p(0);
      AsignarValor(p, d);
      *valor = p.Original;
    } else {
      *valor = d.valor;
    }
  }
  return 1;
}

// Appends to the list without clearing it. On a name that is too long it stops with FALSE, and the
// parameters of earlier lines stay in the list. A null list just checks the lines.
BOOL ParsearDeclaraciones(const CStringArray& lineas, CParametros* parametros, CString* error) {
  for (INT_PTR i = 0; i < lineas.GetSize(); ++i) {
    const tagDECLARACION d = Analizar(lineas[i]);
    // Comes before the length check, so a long name on a line that is not a parameter raises no
    // error.
    if (d.tipo < 0 || d.nombre.IsEmpty()) continue;
    if (Longitud(d.nombre.View()) > kMaxNombreParametro) {
      CString texto;
      // The line number shown starts at 1 and counts skipped lines too.
      texto.Format("El nombre del parámetro \"%s\" tiene más de %d caracteres.\nLínea %d de las declaraciones: %s",
                   static_cast<const char*>(d.nombre), kMaxNombreParametro, static_cast<int>(i + 1),
                   static_cast<const char*>(lineas[i]));
      if (error) *error = texto;
      return FALSE;
    }
    tagPARAMETRO p(0);
    p.DesFormal = PARAM_DES_ENTRADA;
    p.Tipo = static_cast<BYTE>(d.tipo);
    p.SetNombre(d.nombre);
    p.SetDescripcion("Parámetro de entrada");
    if (d.tieneValor) AsignarValor(p, d);
    if (parametros) parametros->Add(p);
  }
  return TRUE;
}

// ---- The catalog ------------------------------------------------------------------------------

int BuscarParametro(const tagPARAMETRO& parametro, CParametros* lista) {
  if (!lista) return -1;
  for (INT_PTR i = 0; i < lista->GetSize(); ++i) {
    const tagPARAMETRO& p = lista->ElementAt(i);
    // Type and exact name must both match. Case matters here, unlike in keywords: "Periodo" and
    // "periodo" are different parameters.
    if (p.Tipo == parametro.Tipo && std::string_view(p.Nombre) == std::string_view(parametro.Nombre))
      return static_cast<int>(i);
  }
  return -1;
}

// Every parameter of the new list that keeps its name and type takes the catalog's record of it
// (the values a user edited, limits, description), wherever it stands in either list.
void ConservarParametros(CAdmCatalogo& catalogo, long idItem, CParametros* lista) {
  if (!lista) return;
  CParametros anteriores(1);
  catalogo.GetParam(idItem, &anteriores, PARAM_DES_CUALQUIERA, PARAM_TIPO_CUALQUIERA);
  for (INT_PTR i = 0; i < lista->GetSize(); ++i) {
    // The whole record is copied, default included: if the source's default goes from 14 to 20
    // under the same name and type, the catalog's 14 stays. Parameters without a match keep what
    // the declaration gave.
    const int j = BuscarParametro(lista->ElementAt(i), &anteriores);
    if (j >= 0) lista->ElementAt(i) = anteriores.ElementAt(j);
  }
}

// Answers 1 on success, and also for kinds that are not catalog items, where nothing is written.
// The text and parameter checks run before the catalog is touched, so failing one leaves it
// unchanged.
int RegistrarEnCatalogo(CProyectoVba* proyecto, CAdmCatalogo& catalogo, const CString& archivo, CString* error) {
  if (!proyecto) return Fallo(error, "No hay proyecto que registrar.");
  const int tipo = proyecto->GetTipo();
  // The range test relies on the catalog kinds being consecutive from kTipoSistema to kTipoTabla.
  if (tipo < kTipoSistema || tipo > kTipoTabla) return 1;  // other kinds are not catalog items
  proyecto->RefrescarInfo();

  const CString codigo = proyecto->GetCodigo();
  const CString progId = proyecto->GetProgID();
  const CString nombre(orv::FileName(proyecto->GetInfo()->strFileName.View()));
  const CString biblioteca = proyecto->GetInfo()->strBuildFileName;
  CString texto;
  // A text that does not fit its field would be cut, and the item found under another key.
  if (codigo.IsEmpty() || orv::Utf8ToCp1252(codigo.View()).size() > sizeof(tagITEMCATALOGO::Codigo) - 1) {
    texto.Format("El código \"%s\" no es válido para el catálogo (como mucho %d caracteres).",
                 static_cast<const char*>(codigo), static_cast<int>(sizeof(tagITEMCATALOGO::Codigo) - 1));
    return Fallo(error, texto);
  }
  // Measured in code page 1252 bytes, less one for the terminator: "ñ" counts as one although
  // UTF-8 takes two.
  if (orv::Utf8ToCp1252(progId.View()).size() > sizeof(tagITEMCATALOGO::ProgId) - 1) {
    texto.Format("El identificador \"%s\" es demasiado largo para el catálogo.", static_cast<const char*>(progId));
    return Fallo(error, texto);
  }

  CParametros lista(1);
  if (!ListaParametros(*proyecto, lista, error)) return 0;
  // Includes the source parameter: two declarations give 3.
  const auto n = static_cast<std::int32_t>(lista.GetSize());

  if (tagITEMCATALOGO* existente = catalogo.GetItemFromCodigo(codigo)) {
    // Works on a copy, so fields not set below, such as Vendor, Escala and Tipo, keep the
    // catalog's values through Modify.
    tagITEMCATALOGO item = *existente;
    // Must run before Modify, since it reads the stored parameters that Modify is about to
    // replace.
    ConservarParametros(catalogo, item.Id, &lista);
    orv::SetTextField(item.Nombre, nombre);
    item.NumeroParametros = n;
    item.ParamEntrada = n;
    orv::SetTextField(item.ProgId, progId);
    // Cleared first so that no bytes of a longer earlier path remain behind a shorter one.
    std::memset(item.RutaLibreria, 0, sizeof(item.RutaLibreria));
    orv::SetTextField(item.RutaLibreria, biblioteca);
    // The list goes as a bare pointer, so NumeroParametros has to equal its length.
    if (!catalogo.Modify(item, lista.GetData())) {
      texto.Format("No se pudo modificar el elemento \"%s\" del catálogo.", static_cast<const char*>(codigo));
      return Fallo(error, texto);
    }
  } else {
    tagITEMCATALOGO item{};
    item.Id = 0;  // the catalog gives the next user id
    item.Escala = 1;
    item.RepresentacionEscala = 0;
    item.Tipo = static_cast<BYTE>(TipoCatalogoProyecto(tipo));
    item.Window = tipo == kTipoIndicador ? 1 : 0;
    orv::SetTextField(item.Codigo, codigo);
    orv::SetTextField(item.Nombre, nombre);
    item.NumeroParametros = n;
    item.ParamEntrada = n;
    // Declarations yield input parameters alone, hence ParamEntrada equal to the total and no
    // outputs.
    item.ParamSalida = 0;
    item.Owner = 1;
    orv::SetTextField(item.Vendor, "Usuario");
    orv::SetTextField(item.ProgId, progId);
    if (!catalogo.Add(item, lista.GetData())) {
      texto.Format("No se pudo añadir el elemento \"%s\" al catálogo.", static_cast<const char*>(codigo));
      return Fallo(error, texto);
    }
  }
  if (!catalogo.Save(archivo)) {
    texto.Format("No se pudo guardar el catálogo en \"%s\".", static_cast<const char*>(archivo));
    return Fallo(error, texto);
  }
  return 1;
}

// Uses the program's own catalog and its file. On failure the reason goes to error if given,
// otherwise to a message box; on success error is left as it was.
int RegistrarEnCatalogo(CProyectoVba* proyecto, CString* error) {
  CServiciosVba* servicios = GetServiciosVba();
  CAdmCatalogo* catalogo = servicios ? servicios->GetCatalogo() : nullptr;
  CString motivo;
  int resultado = 0;
  if (!catalogo)
    motivo = "No hay catálogo de herramientas de análisis.";
  else
    resultado = RegistrarEnCatalogo(proyecto, *catalogo, servicios->GetArchivoCatalogo(), &motivo);
  if (!resultado) {
    if (error)
      *error = motivo;
    else if (!motivo.IsEmpty())
      AfxMessageBox(motivo, MB_OK | MB_ICONEXCLAMATION);
  }
  return resultado;
}
