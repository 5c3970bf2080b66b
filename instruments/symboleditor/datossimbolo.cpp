/*
 * Carries values between a symbol record and the structures of the sheet pages. A Cargar method
 * copies and converts the record's fields into a page, the page's values may then change, and the
 * matching Escribir function puts its fields back, followed by the settings through
 * EscribirSettings. Fields a sheet does not write stay as they are, so the record passed in should
 * be the one being edited, not a blank one. The market table is optional: a null pointer is
 * treated like a table without the market.
 */
#include "symboleditor/datossimbolo.h"

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/fields.h"

#include <cstring>
#include <string>

namespace orv::symboleditor {

namespace {

const char* const kMeses[kNumMeses] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                       "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

BasesDatos BasesDe(const tagSIMBOLO& simbolo) { return {simbolo.BDFD, simbolo.BDMinuto, simbolo.BDTicks}; }

void EscribirBases(const BasesDatos& bases, tagSIMBOLO& simbolo) {
  simbolo.BDFD = bases.fd;
  simbolo.BDMinuto = bases.minuto;
  simbolo.BDTicks = bases.ticks;
}

}  // namespace

// Records hold the text itself, not its position, and PosicionEscalaPrecio compares it exactly, so
// a changed spelling would no longer recognise the records saved with the former one.
const char* const kEscalasPrecio[kNumEscalasPrecio] = {
    "10000",
    "1000",
    "100",
    "10",
    "As Is",
    "1/2",
    "1/4",
    "1/8",
    "1/10",
    "1/16",
    "1/32",
    "1/64",
    "1/100",
    "1/1000",
    "1/10000",
    "1/100000",
    "1/128",
    "1/256",
    "1/32 and 10th of 32nd",
    "1/10 and 1/4 of 10th",
    "1/32 and 1/4 od 32nd",
    "1/64 and 10th of 64th",
    "1/32 and 8th of 32nd",
    "1/32 and 1/2 of 32nd",
    "1/64 and 1/2 of 64th",
};

CString TextoRaiz(const CString& codigo) {
  // Counted on the record's bytes, so a character outside ASCII is never cut in half.
  const std::string bytes = orv::Utf8ToCp1252(codigo.View());
  const std::string vendor = bytes.substr(0, 2);
  // substr throws when it starts past the end, hence the length test. Short codes keep both
  // backslashes: "ABCDE" gives AB\CDE\ABCDE, and "AB" has nothing between them.
  const std::string mercado = bytes.size() > 2 ? bytes.substr(2, 4) : std::string();
  return CString(orv::Cp1252ToUtf8(vendor + "\\" + mercado + "\\" + bytes).c_str());
}

CString TextoMercado(const tagSIMBOLO& simbolo, CAdmMercados* mercados) {
  const CString codigo = orv::GetTextField(simbolo.Mercado);
  const st_mercado* mercado = mercados ? mercados->GetItemCodigo(codigo) : nullptr;
  if (!mercado) return codigo;
  return codigo + " - " + orv::GetTextField(mercado->Nombre);
}

CString SinBlancosFinales(const CString& texto) {
  CString recortado = texto;
  recortado.TrimRight(' ');
  return recortado;
}

const char* NombreMes(int posicion) { return posicion >= 0 && posicion < kNumMeses ? kMeses[posicion] : ""; }

int PosicionMes(int mes) { return mes >= 0 && mes < kNumMeses ? mes : -1; }

int UltimoAnoContrato(int anoActual) { return anoActual + kAnosTrasActual; }

std::vector<CString> AnosContrato(int anoActual) {
  std::vector<CString> anos;
  // Both ends are included: with 2024 as the current year the list runs from 1999 to 2034, 36
  // entries.
  for (int ano = kPrimerAnoContrato; ano <= UltimoAnoContrato(anoActual); ++ano) {
    CString texto;
    texto.Format("%d", ano);
    anos.push_back(texto);
  }
  return anos;
}

int PosicionAno(int ano, int anoActual) {
  // Uses the same bounds as AnosContrato, so a result other than -1 is a valid index into that
  // list when both get the same anoActual: 2005 gives 6.
  return ano >= kPrimerAnoContrato && ano <= UltimoAnoContrato(anoActual) ? ano - kPrimerAnoContrato : -1;
}

int AnoActual() { return COleDateTime::GetCurrentTime().GetYear(); }

int PosicionEscalaPrecio(const CString& texto) {
  for (int i = 0; i < kNumEscalasPrecio; ++i) {
    if (texto == kEscalasPrecio[i]) return i;
  }
  return -1;
}

bool DecimalesEnRango(int valor, int maximo) {
  // Checked first, because -1 is also the mark for no maximum and would otherwise be accepted as a
  // value there.
  if (valor < 0) return false;
  return maximo == kSinMaximoDecimales || valor <= maximo;
}

void DatosFuture::Cargar(const tagSIMBOLO& simbolo, CAdmMercados* mercados) {
  vendor = orv::GetTextField(simbolo.DataVendor);
  mercado = TextoMercado(simbolo, mercados);
  nombre = SinBlancosFinales(orv::GetTextField(simbolo.Nombre));
  tradingName = SinBlancosFinales(orv::GetTextField(simbolo.TradingName));
  archivo = orv::GetTextField(simbolo.Codigo);
  descripcion = SinBlancosFinales(orv::GetTextField(simbolo.Descripcion));
  // Built from archivo, so it has to come after it. The code is not passed through
  // SinBlancosFinales, unlike the names and the description.
  raiz = TextoRaiz(archivo);
  simbolNumber = SinBlancosFinales(orv::GetTextField(simbolo.SimbolNumber));
  mes = simbolo.MesContrato;
  ano = simbolo.AnoContrato;
  decimales = simbolo.Decimales;
  bases = BasesDe(simbolo);
}

void DatosStock::Cargar(const tagSIMBOLO& simbolo, CAdmMercados* mercados) {
  vendor = orv::GetTextField(simbolo.DataVendor);
  mercado = TextoMercado(simbolo, mercados);
  nombre = orv::GetTextField(simbolo.Nombre);
  tradingName = orv::GetTextField(simbolo.TradingName);
  archivo = orv::GetTextField(simbolo.Codigo);
  descripcion = orv::GetTextField(simbolo.Descripcion);
  raiz = TextoRaiz(archivo);
  cusip.Empty();
  // The loaded number is kept beside the box's text so that ComprobarDecimales can restore it
  // after a refused entry.
  decimalesCargados = simbolo.Decimales;
  decimalesTexto.Format("%d", decimalesCargados);
  const st_mercado* suyo = mercados ? mercados->GetItemCodigo(orv::GetTextField(simbolo.Mercado)) : nullptr;
  maxDecimales = suyo ? suyo->NumDecimales : kSinMaximoDecimales;
  bases = BasesDe(simbolo);
}

// Text that does not start with a number counts as 0, so an empty box passes as zero decimals.
int DatosStock::GetDecimales() const { return orv::AtoI(decimalesTexto.GetString()); }

// With a maximum of 3 and 2 loaded, a box holding "5" goes back to "2" and the answer is false.
// EscribirStock does no range check, so this has to run before it.
bool DatosStock::ComprobarDecimales() {
  if (DecimalesEnRango(GetDecimales(), maxDecimales)) return true;
  decimalesTexto.Format("%d", decimalesCargados);
  return false;
}

void DatosIndex::Cargar(const tagSIMBOLO& simbolo, CAdmMercados* mercados) {
  vendor = SinBlancosFinales(orv::GetTextField(simbolo.DataVendor));
  // The code is trimmed here, unlike on the other two first pages, and EscribirIndex writes the
  // page's text back to the record.
  codigo = SinBlancosFinales(orv::GetTextField(simbolo.Codigo));
  simbolNumber = SinBlancosFinales(orv::GetTextField(simbolo.SimbolNumber));
  mercado = TextoMercado(simbolo, mercados);
  descripcion = SinBlancosFinales(orv::GetTextField(simbolo.Descripcion));
  bases = BasesDe(simbolo);
}

void DatosSettings::Cargar(const tagSIMBOLO& simbolo, CAdmMercados* mercados) {
  // Left empty, this makes EscribirSettings keep the record's market; mercadoBox is not written
  // back.
  exchangeListed.Empty();
  const CString escala = orv::GetTextField(simbolo.PriceScale);
  priceScale = PosicionEscalaPrecio(escala) >= 0 ? escala : CString();
  pointValue = simbolo.PointValue;
  minMovement = simbolo.MinMovement;
  dailyLimit = simbolo.DailyLimit;
  const st_mercado* mercado = mercados ? mercados->GetItemCodigo(orv::GetTextField(simbolo.Mercado)) : nullptr;
  mercadoBox = mercado ? orv::GetTextField(mercado->Nombre) : CString();
}

void EscribirSettings(const DatosSettings& settings, CAdmMercados* mercados, tagSIMBOLO& simbolo) {
  // The exchange text is never filled, and an empty text names no market even when a market of
  // the table has no name: the sheets never move a symbol to another market.
  if (mercados && !settings.exchangeListed.IsEmpty()) {
    if (const st_mercado* mercado = mercados->GetItemNombre(settings.exchangeListed)) {
      orv::SetTextField(simbolo.Mercado, orv::GetTextField(mercado->Codigo));
    }
  }
  orv::SetTextField(simbolo.PriceScale, settings.priceScale);
  simbolo.PointValue = settings.pointValue;
  // long has 64 bits on 64-bit Linux and the cast keeps 32, so the limit has to lie within the
  // int32_t range.
  simbolo.DailyLimit = static_cast<std::int32_t>(settings.dailyLimit);
  simbolo.MinMovement = settings.minMovement;
}

void EscribirFuture(const DatosFuture& pagina, const DatosSettings& settings, CAdmMercados* mercados,
                    tagSIMBOLO& simbolo) {
  orv::SetTextField(simbolo.Nombre, pagina.nombre);
  // The text loaded from Codigo goes to ArchiveName; this sheet writes neither Codigo nor
  // DataVendor, so both stay unchanged.
  orv::SetTextField(simbolo.ArchiveName, pagina.archivo);
  orv::SetTextField(simbolo.TradingName, pagina.tradingName);
  orv::SetTextField(simbolo.Descripcion, pagina.descripcion);
  orv::SetTextField(simbolo.SimbolRoot, pagina.raiz);
  orv::SetTextField(simbolo.SimbolNumber, pagina.simbolNumber);
  simbolo.MesContrato = pagina.mes;
  simbolo.AnoContrato = pagina.ano;
  simbolo.Decimales = pagina.decimales;
  EscribirBases(pagina.bases, simbolo);
  EscribirSettings(settings, mercados, simbolo);
}

void EscribirStock(const DatosStock& pagina, const DatosSettings& settings, CAdmMercados* mercados,
                   tagSIMBOLO& simbolo) {
  orv::SetTextField(simbolo.Nombre, pagina.nombre);
  orv::SetTextField(simbolo.ArchiveName, pagina.archivo);
  orv::SetTextField(simbolo.TradingName, pagina.tradingName);
  orv::SetTextField(simbolo.Descripcion, pagina.descripcion);
  orv::SetTextField(simbolo.SimbolRoot, pagina.raiz);
  simbolo.Decimales = pagina.GetDecimales();
  EscribirBases(pagina.bases, simbolo);
  EscribirSettings(settings, mercados, simbolo);
}

// Writes Codigo, which the other two sheets leave alone, but none of the name, root, archive name
// or decimals fields.
void EscribirIndex(const DatosIndex& pagina, const DatosSettings& settings, CAdmMercados* mercados,
                   tagSIMBOLO& simbolo) {
  orv::SetTextField(simbolo.Codigo, pagina.codigo);
  orv::SetTextField(simbolo.Descripcion, pagina.descripcion);
  orv::SetTextField(simbolo.SimbolNumber, pagina.simbolNumber);
  EscribirBases(pagina.bases, simbolo);
  EscribirSettings(settings, mercados, simbolo);
}

void CopiarSesiones(const tagSIMBOLO& origen, tagSIMBOLO& destino) {
  // A raw copy needs the session arrays to be plain data, and memcpy allows no overlap, so origen
  // and destino must be different records.
  std::memcpy(destino.Sesiones, origen.Sesiones, sizeof destino.Sesiones);
  destino.TipoHorario = origen.TipoHorario;
}

HojaSimbolo HojaDeTipo(char tipo) {
  // The match is case-sensitive: 'f' gives Ninguna.
  switch (tipo) {
    case 'F':
      return HojaSimbolo::Futuros;
    case 'V':
    case 'U':
    case 'D':
      return HojaSimbolo::Stock;
    case 'I':
      return HojaSimbolo::Indices;
    default:
      return HojaSimbolo::Ninguna;
  }
}

}  // namespace orv::symboleditor
