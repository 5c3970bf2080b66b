/*
 * Holds the default universe as constant tables and turns them into records, texts and finally
 * files. Mercados and Simbolos expand the table rows into zeroed fixed-size records and share
 * Semanal, which repeats a list of sessions over the weekdays; CamposTxt and AtomosTxt both derive
 * from kCampos, so their field numbers agree. Generar runs in a fixed order, vendors, markets,
 * symbols and then the two texts, because the symbol table is built on the loaded market table. It
 * stops at the first failure and does not remove files already written.
 */
#include "universo.h"

#include "base/archive.h"
#include "base/codepage.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/fsys.h"
#include "utilkit/timetext.h"

#include <cstring>
#include <initializer_list>
#include <stdexcept>

namespace orv::instrdata {

namespace {

// ---- Sessions ------------------------------------------------------------------------------------

// One trading period in the market's local time; the settlement time is that of the day's
// official closing price.
struct Sesion {
  // The three times are "HH:MM" texts, which Semanal turns into seconds after midnight: "09:30" is
  // stored as 34200.
  const char* apertura;
  const char* cierre;
  const char* liquidacion;
  bool reset;  // the period opens a new trading day
};

using Semana = std::vector<Sesion>;  // the same periods every weekday from Monday to Friday

// Only the first period resets, so 08:30-09:00 and 09:00-17:35 form one trading day. The order
// matters, since Semanal stores the periods as listed and each must open no earlier than the
// previous one closes.
const Semana kContinuoEspanol = {{"08:30", "09:00", "09:00", true}, {"09:00", "17:35", "17:35", false}};
// The settlement time may fall inside the period: trading runs to 22:00 while the official close
// is that of 17:30.
const Semana kFuturosEuropeos = {{"01:10", "22:00", "17:30", true}};
// No market uses these hours; index rows in kSimbolos point here to replace the longer hours of
// their market.
const Semana kIndicesEuropeos = {{"09:00", "17:30", "17:30", true}};
const Semana kFuturosEspanoles = {{"08:00", "20:00", "17:30", true}};
const Semana kNuevaYork = {{"09:30", "16:00", "16:00", true}};
// The close is 23:59, or 86340 seconds, because a period has to end before the day does; 24:00
// would break that rule.
const Semana kDivisas = {{"00:00", "23:59", "23:59", true}};  // all day
const Semana kFondos = {{"09:00", "17:00", "17:00", true}};

// Fills a whole week from one list of periods. The parameter is a reference to the full array, not
// a pointer, so sizeof covers all its days and an array of another length does not compile.
void Semanal(st_periodo (&semana)[kDiasSemana], const Semana& sesiones) {
  // Clearing first leaves Saturday and Sunday inactive with no periods, and starts each
  // NumPeriodos at 0, which the loop below uses as its write position.
  std::memset(semana, 0, sizeof semana);
  for (int dia = 0; dia < 5; ++dia) {
    st_periodo& p = semana[dia];
    p.Activo = 1;
    for (const Sesion& s : sesiones) {
      // Periodos has room for kPeriodosDia entries; sessions beyond that are dropped without an
      // error, so a longer list in the tables above would be cut short.
      if (p.NumPeriodos == kPeriodosDia) break;
      st_intervalo& i = p.Periodos[p.NumPeriodos++];
      i.Apertura = static_cast<std::int32_t>(HcToHn(s.apertura));
      i.Cierre = static_cast<std::int32_t>(HcToHn(s.cierre));
      i.Reset = s.reset ? 1 : 0;
      i.Settlement = static_cast<std::int32_t>(HcToHn(s.liquidacion));
    }
  }
}

// ---- Markets -------------------------------------------------------------------------------------

struct DefMercado {
  // Four characters, because the code becomes characters 3 to 6 of each symbol code; kSimbolos
  // refers to a market by this text.
  const char* codigo;
  const char* nombre;
  const char* pais;
  int difHoraria;  // standard difference from UTC, whole hours
  // The upper limit for the decimals of the market's symbols.
  int decimales;
  // Points to one of the constants above, so several rows may share a list; it must not be null,
  // as Mercados dereferences it unchecked.
  const Semana* sesiones;
};

// The order of the rows is the order in which Mercados returns them and Mercados.dat stores them.
// Codes must be unique, or Generar stops at the second one.
const DefMercado kMercados[] = {
    {"0001", "Mercado Continuo Español", "ESP", 1, 3, &kContinuoEspanol},
    {"0010", "Futuros Europeos (Fráncfort)", "DEU", 1, 2, &kFuturosEuropeos},
    {"0011", "Futuros Españoles", "ESP", 1, 0, &kFuturosEspanoles},
    {"0096", "Bolsa de Nueva York", "USA", -5, 2, &kNuevaYork},
    {"0200", "Divisas", "GBR", 0, 5, &kDivisas},
    {"0300", "Fondos de Inversión", "ESP", 1, 4, &kFondos},
};

// The position level a new market row gets in the markets sheet.
constexpr int kNivelPos = 5;

// Finds the row by comparing the text of the code, not the pointers. The reference leads into the
// constant table and stays valid for the whole run.
const DefMercado& Mercado(const char* codigo) {
  for (const DefMercado& m : kMercados) {
    if (std::strcmp(m.codigo, codigo) == 0) return m;
  }
  // A symbol row with a mistyped market ends here instead of producing a symbol without hours or
  // time difference.
  throw std::logic_error(std::string("instrdata: unknown market ") + codigo);
}

// ---- Symbols -------------------------------------------------------------------------------------

struct DefSimbolo {
  // Must equal a codigo in kMercados; it supplies the time difference and, unless the row has its
  // own, the sessions.
  const char* mercado;
  char tipo;
  // Appended to vendor and market to form the symbol code, so it must be unique within its market.
  // The same text is also stored as the trading name.
  const char* ticker;
  const char* nombre;
  const char* descripcion;
  int decimales;
  double valorPunto;
  double movimientoMinimo;
  int mesContrato = 0;   // futures: 0 January ... 11 December
  // Stays 0 for kinds other than futures. The December 2026 contract "FESXZ26" has month 11 and
  // year 2026.
  int anoContrato = 0;
  const Semana* sesiones = nullptr;  // null: the market's
  bool intradia = true;              // minute and tick databases kept
};

// Rows may stop after movimientoMinimo and take the defaults for the rest. A row that needs a
// later member must fill those before it, which is why ".IBEX" writes 0, 0 ahead of its sessions
// and the funds write 0, 0, nullptr ahead of false.
const DefSimbolo kSimbolos[] = {
    // Spanish stocks and their index.
    {"0001", 'V', "SAN", "Banco Santander", "Banco Santander, S.A.", 3, 1, 0.001},
    {"0001", 'V', "BBVA", "BBVA", "Banco Bilbao Vizcaya Argentaria, S.A.", 3, 1, 0.001},
    {"0001", 'V', "TEF", "Telefónica", "Telefónica, S.A.", 3, 1, 0.001},
    {"0001", 'V', "ITX", "Inditex", "Industria de Diseño Textil, S.A.", 2, 1, 0.01},
    {"0001", 'V', "IBE", "Iberdrola", "Iberdrola, S.A.", 3, 1, 0.005},
    {"0001", 'V', "REP", "Repsol", "Repsol, S.A.", 3, 1, 0.005},
    {"0001", 'V', "FER", "Ferrovial", "Ferrovial SE", 2, 1, 0.02},
    {"0001", 'V', "AENA", "Aena", "Aena S.M.E., S.A.", 2, 1, 0.05},
    {"0001", 'V', "CABK", "CaixaBank", "CaixaBank, S.A.", 3, 1, 0.001},
    {"0001", 'V', "ELE", "Endesa", "Endesa, S.A.", 2, 1, 0.01},
    {"0001", 'V', "MAP", "Mapfre", "Mapfre, S.A.", 3, 1, 0.001},
    {"0001", 'I', ".IBEX", "IBEX 35", "Índice de los 35 valores más líquidos del mercado español", 2, 1, 0.01,
     0, 0, &kIndicesEuropeos},
    // The market's breadth: the issues that rise and fall each day and the volume of each group,
    // which the market-breadth indicators read (kind G, a statistic of the market; no minutes).
    {"0001", 'G', ".AMPLITUD", "Amplitud Mercado Continuo",
     "Valores que suben y bajan en el Mercado Continuo y el volumen de cada grupo", 0, 1, 1, 0, 0, nullptr, false},
    // European futures and indices.
    {"0010", 'F', "FESXZ26", "Futuro Euro Stoxx 50 Dic 26", "Futuro sobre el índice Euro Stoxx 50, diciembre 2026",
     0, 10, 1, 11, 2026},
    {"0010", 'F', "FESXH27", "Futuro Euro Stoxx 50 Mar 27", "Futuro sobre el índice Euro Stoxx 50, marzo 2027", 0,
     10, 1, 2, 2027},
    {"0010", 'F', "FDAXH27", "Futuro DAX Mar 27", "Futuro sobre el índice DAX, marzo 2027", 0, 25, 1, 2, 2027},
    {"0010", 'F', "FGBLH27", "Futuro Bund Mar 27", "Futuro sobre el bono alemán a diez años, marzo 2027", 2, 1000,
     0.01, 2, 2027},
    {"0010", 'I', ".SX5E", "Euro Stoxx 50", "Índice de 50 valores de la zona euro", 2, 1, 0.01, 0, 0,
     &kIndicesEuropeos},
    {"0010", 'I', ".GDAXI", "DAX", "Índice de 40 valores alemanes", 2, 1, 0.01, 0, 0, &kIndicesEuropeos},
    // Spanish index futures.
    {"0011", 'F', "IBEXZ26", "Futuro IBEX 35 Dic 26", "Futuro sobre el índice IBEX 35, diciembre 2026", 0, 10, 1, 11,
     2026},
    {"0011", 'F', "IBEXH27", "Futuro IBEX 35 Mar 27", "Futuro sobre el índice IBEX 35, marzo 2027", 0, 10, 1, 2, 2027},
    {"0011", 'F', "MINIZ26", "Futuro Mini IBEX Dic 26", "Futuro mini sobre el índice IBEX 35, diciembre 2026", 0, 1,
     1, 11, 2026},
    // United States stocks and indices.
    {"0096", 'V', "AAPL", "Apple", "Apple Inc.", 2, 1, 0.01},
    {"0096", 'V', "MSFT", "Microsoft", "Microsoft Corporation", 2, 1, 0.01},
    {"0096", 'V', "IBM", "IBM", "International Business Machines Corporation", 2, 1, 0.01},
    {"0096", 'V', "KO", "Coca-Cola", "The Coca-Cola Company", 2, 1, 0.01},
    {"0096", 'V', "JPM", "JPMorgan Chase", "JPMorgan Chase & Co.", 2, 1, 0.01},
    {"0096", 'V', "XOM", "Exxon Mobil", "Exxon Mobil Corporation", 2, 1, 0.01},
    {"0096", 'V', "PG", "Procter & Gamble", "The Procter & Gamble Company", 2, 1, 0.01},
    {"0096", 'I', ".DJI", "Dow Jones Industrial", "Índice de 30 grandes valores industriales de EE.UU.", 2, 1, 0.01},
    {"0096", 'I', ".SPX", "S&P 500", "Índice de 500 valores de EE.UU.", 2, 1, 0.01},
    // Currencies.
    {"0200", 'D', "EURUSD", "Euro / Dólar", "Euro contra dólar estadounidense", 5, 1, 0.00001},
    {"0200", 'D', "GBPUSD", "Libra / Dólar", "Libra esterlina contra dólar estadounidense", 5, 1, 0.00001},
    {"0200", 'D', "USDJPY", "Dólar / Yen", "Dólar estadounidense contra yen japonés", 3, 1, 0.001},
    {"0200", 'D', "EURGBP", "Euro / Libra", "Euro contra libra esterlina", 5, 1, 0.00001},
    {"0200", 'D', "USDCHF", "Dólar / Franco suizo", "Dólar estadounidense contra franco suizo", 5, 1, 0.00001},
    {"0200", 'D', "EURJPY", "Euro / Yen", "Euro contra yen japonés", 3, 1, 0.001},
    // Funds (one net asset value a day).
    {"0300", 'U', "FRFCP", "Renta Fija Corto Plazo, FI", "Fondo de renta fija a corto plazo en euros", 4, 1, 0.0001, 0,
     0, nullptr, false},
    {"0300", 'U', "FBOLES", "Bolsa Española, FI", "Fondo de renta variable española", 4, 1, 0.0001, 0, 0, nullptr,
     false},
    {"0300", 'U', "FMONEU", "Monetario Euro, FI", "Fondo monetario en euros", 4, 1, 0.0001, 0, 0, nullptr, false},
    {"0300", 'U', "FMIXGL", "Mixto Global, FI", "Fondo mixto de renta fija y variable internacional", 4, 1, 0.0001, 0,
     0, nullptr, false},
};

// Days of data a chart loads by default.
constexpr int kDiasACargar = 500;

// ---- Quote fields and tick atoms -----------------------------------------------------------------

struct DefCampo {
  // Written to both text files, so an atom always names the same field number as campos.txt.
  int id;
  const char* nombre;
  // Selects the rows that AtomosTxt lists; campos.txt gets them all.
  bool atomo;  // a value that ticks carry
};

// Ids run from 1 without gaps, so a field's position in the list is its id minus one: the quote
// tables' default columns and the vertical ticker's refer to fields by position.
const DefCampo kCampos[] = {
    {1, "Último", true},
    {2, "Referencia", false},
    {3, "Compra", true},
    {4, "Venta", true},
    {5, "Hora", true},
    {6, "Diferencia", true},
    {7, "Dif. %", true},
    {8, "Cierre Anterior", false},
    {9, "Vol. Último", true},
    {10, "Vol. Compra", true},
    {11, "Vol. Venta", true},
    {12, "Nº Compradores", false},
    {13, "Nº Vendedores", false},
    {14, "Volumen", true},
    {15, "Efectivo", true},
    {16, "Operaciones", true},
    {17, "Mínimo", true},
    {18, "Máximo", true},
    {19, "Apertura", true},
    {20, "Compra 2", false},
    {21, "Venta 2", false},
    {22, "Vol. Compra 2", false},
    {23, "Vol. Venta 2", false},
    {24, "Compra 3", false},
    {25, "Precio Medio", true},
    {26, "Venta 3", false},
    {27, "Vol. Compra 3", false},
    {28, "Nombre", false},
    {29, "Comprador", true},
    {30, "Vendedor", true},
    {31, "Vol. Venta 3", false},
    {32, "Máximo Año", false},
    {33, "Mínimo Año", false},
    {34, "Dif. Año", false},
    {35, "Dif. Año %", false},
    {36, "Posiciones Abiertas", true},
    {37, "Liquidación", true},
    {38, "Vencimiento", false},
    {39, "Dividendo", false},
    {40, "Rentabilidad", false},
    {41, "Descripción", false},
    {42, "Mercado", false},
    {43, "Divisa", false},
    {44, "Fecha", true},
    {45, "Estado", true},
};

// The literals in the tables are UTF-8 while the text files are Windows-1252: "Último" shrinks
// from 7 bytes to 6.
std::string Cp1252(const char* utf8) { return Utf8ToCp1252(utf8); }

// ---- Writing -------------------------------------------------------------------------------------

// A table file holding no record, in the table's own archive form, so that Load can keep its path.
template <class Tabla>
void EscribirTablaVacia(const std::string& path) {
  // A default-constructed table is empty, so its own Serialize writes a valid archive with no
  // records, and no layout has to be repeated here.
  Tabla vacia;
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
  CArchive ar(&file, CArchive::store, 4096);
  vacia.Serialize(ar);
  // The archive buffers its output, so it must be closed, which flushes it, while the file is
  // still open.
  ar.Close();
  file.Close();
}

}  // namespace

std::vector<st_datavendor> Vendors() {
  // The first vendor uses the shared constants, so its code and name match those stored in every
  // symbol.
  return {CAdmDataVendor::Crear(kCodigoVendor, kNombreVendor), CAdmDataVendor::Crear("02", "Importación ASCII"),
          CAdmDataVendor::Crear("03", "Entrada Manual")};
}

// Expands each row of kMercados into a record, in table order. The vector is built anew on each
// call, so callers may change their copy freely.
std::vector<st_mercado> Mercados() {
  std::vector<st_mercado> out;
  for (const DefMercado& def : kMercados) {
    st_mercado m;
    // Record images go to the file byte for byte, so whatever is not assigned below, including the
    // tail of text fields, must start at zero for the output to be repeatable.
    std::memset(&m, 0, sizeof m);
    SetTextField(m.Codigo, def.codigo);
    SetTextField(m.Nombre, def.nombre);
    m.NivelPos = kNivelPos;
    Semanal(m.Sesiones, *def.sesiones);
    m.NumDecimales = def.decimales;
    SetTextField(m.Pais, def.pais);
    m.DifHoraria = def.difHoraria;
    out.push_back(m);
  }
  return out;
}

// Builds one record for each row of kSimbolos, in table order, joining the row's own values with
// those of its market. Sorting by code is left to the symbol table.
std::vector<tagSIMBOLO> Simbolos() {
  std::vector<tagSIMBOLO> out;
  for (const DefSimbolo& def : kSimbolos) {
    const DefMercado& mercado = Mercado(def.mercado);
    // For example "01" + "0001" + "SAN" gives "010001SAN", the text that also ends the path, the
    // archive name and the root below.
    const std::string codigo = std::string(kCodigoVendor) + def.mercado + def.ticker;
    tagSIMBOLO s;
    std::memset(&s, 0, sizeof s);
    // Gives "Livaro/Datos/01/0001/010001SAN": forward slashes here, but backslashes in SimbolRoot
    // further down.
    SetTextField(s.Path, "Livaro/Datos/" + std::string(kCodigoVendor) + "/" + def.mercado + "/" + codigo);
    SetTextField(s.DataVendor, kNombreVendor);
    SetTextField(s.Nombre, def.nombre);
    s.Tipo = def.tipo;
    SetTextField(s.Codigo, codigo);
    SetTextField(s.Mercado, def.mercado);
    // The row's own sessions win over the market's: ".IBEX" gets 09:00-17:30, while "SAN" has a
    // null pointer and gets the two periods of its market.
    Semanal(s.Sesiones, def.sesiones ? *def.sesiones : *mercado.sesiones);
    SetTextField(s.Descripcion, def.descripcion);
    s.Decimales = def.decimales;
    SetTextField(s.ArchiveName, codigo);
    SetTextField(s.TradingName, def.ticker);
    SetTextField(s.SimbolRoot, std::string(kCodigoVendor) + "\\" + def.mercado + "\\" + codigo);
    s.MesContrato = def.mesContrato;
    s.AnoContrato = def.anoContrato;
    // Marks the sessions as being in the market's local time; together with DifHoraria this is
    // what lets them be moved to another zone.
    s.TipoHorario = kHorarioLocal;
    // Comes from the market even when the sessions are the row's own, so those must be written in
    // the market's local time too.
    s.DifHoraria = mercado.difHoraria;
    s.PointValue = def.valorPunto;
    s.DailyLimit = kDiasACargar;
    s.MinMovement = def.movimientoMinimo;
    s.BDFD = 1;
    // Both flags follow intradia: the funds and ".AMPLITUD" clear it and keep neither minutes nor
    // ticks.
    s.BDMinuto = def.intradia ? 1 : 0;
    s.BDTicks = def.intradia ? 1 : 0;
    out.push_back(s);
  }
  return out;
}

std::string CamposTxt() {
  std::string out;
  // One line per field, such as "41;Descripción". Only the name is converted, as digits and
  // separators are the same bytes in both encodings.
  for (const DefCampo& c : kCampos) out += std::to_string(c.id) + ";" + Cp1252(c.nombre) + "\r\n";
  return out;
}

std::string AtomosTxt() {
  // The heading has accents as well, so it passes through the same conversion as the names.
  std::string out = Cp1252("// Átomos de los ticks: nombre, tabulador y número del campo de cotización que lleva\r\n");
  for (const DefCampo& c : kCampos) {
    // Gives name, tab and number, the reverse order of campos.txt. Numbers keep their gaps:
    // "Último" 1 is followed by "Compra" 3, because field 2 is not an atom.
    if (c.atomo) out += Cp1252(c.nombre) + "\t" + std::to_string(c.id) + "\r\n";
  }
  return out;
}

// Writes all the files or stops at the first that fails, with the reason in error; on success
// error is left as it was. Existing files of these names are replaced.
bool Generar(const std::string& carpetaDada, std::string& error) {
  std::string carpeta = carpetaDada;
  // The file names are appended directly, so the folder must end in a slash. An empty text is left
  // alone, since back() needs at least one character.
  if (!carpeta.empty() && carpeta.back() != '/') carpeta += '/';
  if (!CreateDirectoryTree(carpeta)) {
    error = "no se puede crear la carpeta " + carpeta;
    return false;
  }
  try {
    CAdmDataVendor vendors;
    for (const st_datavendor& v : Vendors()) vendors.Add(v);
    if (!vendors.Save((carpeta + "Vendors.txt").c_str())) {
      error = "no se puede escribir Vendors.txt";
      return false;
    }

    const std::string pathMercados = carpeta + "Mercados.dat";
    // Load needs a file to read, so an empty table is written first. This discards any earlier
    // Mercados.dat, and the result holds only the default markets.
    EscribirTablaVacia<CAdmMercados>(pathMercados);
    CAdmMercados mercados;
    if (!mercados.Load(pathMercados.c_str())) {
      error = "no se puede leer " + pathMercados;
      return false;
    }
    for (const st_mercado& m : Mercados()) {
      // A false return is reported as a repeated market, and the file on disk is then still the
      // empty one written above.
      if (!mercados.Add(m)) {
        error = "mercado repetido " + std::string(GetTextField(m.Codigo).View());
        return false;
      }
    }
    if (!mercados.Save(pathMercados.c_str())) {
      error = "no se puede escribir " + pathMercados;
      return false;
    }

    const std::string pathSimbolos = carpeta + "Simbolos.dat";
    EscribirTablaVacia<CAdmSimbolos>(pathSimbolos);
    // The symbol table receives a pointer to the markets. These are declared earlier in the same
    // block and so destroyed later, which keeps the pointer valid for the symbols' whole life.
    CAdmSimbolos simbolos(&mercados);
    if (!simbolos.Load(pathSimbolos.c_str())) {
      error = "no se puede leer " + pathSimbolos;
      return false;
    }
    for (const tagSIMBOLO& s : Simbolos()) {
      if (!simbolos.Add(s)) {
        error = "símbolo repetido " + std::string(GetTextField(s.Codigo).View());
        return false;
      }
    }
    if (!simbolos.Save(pathSimbolos.c_str())) {
      error = "no se puede escribir " + pathSimbolos;
      return false;
    }

    // The texts have no table class and are written as whole byte strings. If campos.txt fails,
    // Atomos.txt is not attempted, and one message covers both.
    if (!AtomicWriteFile(carpeta + "campos.txt", CamposTxt()) || !AtomicWriteFile(carpeta + "Atomos.txt", AtomosTxt())) {
      error = "no se pueden escribir campos.txt y Atomos.txt";
      return false;
    }
  } catch (CException* e) {
    // The library throws exceptions as pointers, so the handler owns this one: the text has to be
    // copied out before Delete releases it.
    CString texto;
    e->GetErrorText(texto);
    e->Delete();
    error = std::string(texto.View());
    return false;
  }
  return true;
}

}  // namespace orv::instrdata
