/*
 * Keeps a portfolio as an initial cash figure plus a list of movements, from which holdings and
 * cash are worked out again on each request instead of being stored. Movements enter through
 * Agregar, which lets Validar refuse a bad one, and a sale is checked against the holdings that
 * the earlier movements leave. Serialize reads a file back through that same path, so loaded data
 * meets the same rules as typed data. The functions at the end turn dates and numbers to and from
 * the text a user types, with dates held as the integer yyyymmdd.
 */
#include "portfolio/cartera.h"

#include "ui/docview/erroresapertura.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "utilkit/timetext.h"

#include <algorithm>
#include <cmath>

namespace orv::portfolio {
namespace {

constexpr char kMarca[] = "ORVPRF";
constexpr int kVersion = 1;
// What rounding leaves of a position sold out.
constexpr double kResto = 1e-9;

bool EsOperacion(TipoMovimiento t) { return t == TipoMovimiento::Compra || t == TipoMovimiento::Venta; }

CString Cantidad(double v) { return PonPuntos(v, 0, 10); }

// The holdings after `movimientos`, in the order of first purchase.
std::vector<Posicion> Posiciones(const std::vector<Movimiento>& movimientos) {
  // Replays the list in its stored order, not by date. Buying 100 at 10 and then 100 at 12, each
  // with a commission of 5, costs 1005 + 1205 = 2210, an average price of 11.05. A sale lowers the
  // quantity and leaves the average alone.
  std::vector<Posicion> r;
  for (const Movimiento& m : movimientos) {
    if (!EsOperacion(m.tipo)) continue;
    auto it = std::find_if(r.begin(), r.end(), [&](const Posicion& p) { return p.simbolo == m.simbolo; });
    if (m.tipo == TipoMovimiento::Compra) {
      if (it == r.end()) {
        r.push_back({m.simbolo, 0, 0});
        // push_back may move the elements, so the iterator is taken again.
        it = r.end() - 1;
      }
      const double coste = it->cantidad * it->precioMedio + m.cantidad * m.precio + m.comision;
      it->cantidad += m.cantidad;
      it->precioMedio = it->cantidad > 0 ? coste / it->cantidad : 0;
    } else if (it != r.end()) {
      it->cantidad -= m.cantidad;
      // Dropping the emptied position also drops its average, so a later purchase of the same
      // symbol starts afresh at the end of the list.
      if (it->cantidad <= kResto) r.erase(it);
    }
  }
  return r;
}

}  // namespace

Movimiento Movimiento::Compra(const CString& simbolo, long fecha, double cantidad, double precio, double comision) {
  Movimiento m;
  m.tipo = TipoMovimiento::Compra;
  m.simbolo = simbolo;
  m.fecha = fecha;
  m.cantidad = cantidad;
  m.precio = precio;
  m.comision = comision;
  return m;
}

Movimiento Movimiento::Venta(const CString& simbolo, long fecha, double cantidad, double precio, double comision) {
  Movimiento m = Compra(simbolo, fecha, cantidad, precio, comision);
  m.tipo = TipoMovimiento::Venta;
  return m;
}

Movimiento Movimiento::Otro(TipoMovimiento tipo, long fecha, double importe, const CString& concepto) {
  Movimiento m;
  m.tipo = tipo;
  m.fecha = fecha;
  m.importe = importe;
  m.concepto = concepto;
  return m;
}

// Returns the message to show, or an empty string when the movement can be added.
CString CCartera::Validar(const Movimiento& m) const {
  const auto finito = [](double v) { return std::isfinite(v); };
  // Zero needs its own test because TextoDeFecha gives a non-empty text for it: FechaDeTexto also
  // answers 0, and the two match.
  if (m.fecha == 0 || TextoDeFecha(m.fecha).IsEmpty()) return "La fecha no es válida (dd/mm/aaaa).";
  switch (m.tipo) {
    case TipoMovimiento::Compra:
    case TipoMovimiento::Venta: {
      CString codigo = m.simbolo;
      codigo.Trim();
      if (codigo.IsEmpty()) return "Falta el código del valor.";
      // Symbols are compared exactly when positions are built, so a code with blanks around it
      // would open a separate position.
      if (codigo != m.simbolo || codigo.GetLength() > 22) return "El código del valor no es válido.";
      // NaN passes every <= comparison as false, hence the separate test for finite values.
      if (!finito(m.cantidad) || m.cantidad <= 0) return "La cantidad debe ser mayor que cero.";
      if (!finito(m.precio) || m.precio <= 0) return "El precio debe ser mayor que cero.";
      if (!finito(m.comision) || m.comision < 0) return "La comisión no puede ser negativa.";
      if (m.tipo == TipoMovimiento::Venta) {
        const double tenidos = GetCantidad(m.simbolo);
        // The margin absorbs rounding: after buying 0.3 and selling 0.1, slightly less than 0.2
        // remains, and selling 0.2 must still be accepted.
        if (m.cantidad > tenidos + kResto) {
          CString e;
          e.Format("No se pueden vender %s títulos de %s: la cartera sólo tiene %s.", Cantidad(m.cantidad),
                   m.simbolo, Cantidad(tenidos));
          return e;
        }
      }
      return {};
    }
    case TipoMovimiento::Imposicion:
    case TipoMovimiento::Dividendo:
    case TipoMovimiento::Comision:
      if (!finito(m.importe) || m.importe <= 0) return "El importe debe ser mayor que cero.";
      return {};
  }
  return "Movimiento desconocido.";
}

bool CCartera::Agregar(const Movimiento& m, CString* error) {
  CString e = Validar(m);
  if (!e.IsEmpty()) {
    if (error) *error = e;
    return false;
  }
  m_movimientos.push_back(m);
  return true;
}

std::vector<Posicion> CCartera::GetPosiciones() const { return Posiciones(m_movimientos); }

double CCartera::GetCantidad(const CString& simbolo) const {
  for (const Posicion& p : GetPosiciones())
    if (p.simbolo == simbolo) return p.cantidad;
  return 0;
}

// Commission counts against the cash on both sides: from 1000, buying 10 at 50 with a commission
// of 2 leaves 498, and selling them at 60 with the same commission leaves 1096.
double CCartera::GetEfectivo() const {
  double efectivo = m_efectivoInicial;
  for (const Movimiento& m : m_movimientos) {
    switch (m.tipo) {
      case TipoMovimiento::Compra: efectivo -= m.cantidad * m.precio + m.comision; break;
      case TipoMovimiento::Venta: efectivo += m.cantidad * m.precio - m.comision; break;
      case TipoMovimiento::Imposicion:
      case TipoMovimiento::Dividendo: efectivo += m.importe; break;
      case TipoMovimiento::Comision: efectivo -= m.importe; break;
    }
  }
  return efectivo;
}

void CCartera::Vaciar() {
  m_nombre.Empty();
  m_efectivoInicial = 0;
  m_movimientos.clear();
}

void CCartera::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << CString(kMarca) << kVersion << m_nombre << m_efectivoInicial;
    ar.WriteCount(m_movimientos.size());
    for (const Movimiento& m : m_movimientos) {
      ar << static_cast<int>(m.tipo) << static_cast<int>(m.fecha);
      // The type written just before decides which fields follow, so the reading branch must test
      // it in the same way and keep the same order.
      if (EsOperacion(m.tipo)) ar << m.simbolo << m.cantidad << m.precio << m.comision;
      else ar << m.importe << m.concepto;
    }
    return;
  }
  const CString nombreArchivo = ar.GetFileNameForErrors();
  const auto mal = [&]() { AfxThrowArchiveException(CArchiveException::badSchema, nombreArchivo.GetString()); };
  CString marca;
  int version = 0;
  ar >> marca;
  // The mark is checked before the version is read, so a file of another kind is reported as such
  // and not as a version problem.
  if (marca != kMarca) AfxThrowArchiveException(CArchiveException::badClass, nombreArchivo.GetString());
  ar >> version;
  if (version > kVersion) throw new orv::CArchivoVersionNueva(nombreArchivo);
  if (version != kVersion) mal();
  // Everything is read into a separate portfolio that replaces this one only at the end, so an
  // exception halfway leaves the current contents untouched.
  CCartera leida;
  ar >> leida.m_nombre >> leida.m_efectivoInicial;
  if (!std::isfinite(leida.m_efectivoInicial)) mal();
  // The count is not trusted: movements are read one by one and the file's end stops a count
  // larger than what it holds.
  const DWORD_PTR n = ar.ReadCount();
  for (DWORD_PTR i = 0; i < n; ++i) {
    int tipo = 0, fecha = 0;
    ar >> tipo >> fecha;
    // Comision is the upper limit here; a type added after it in the enumeration would be refused
    // until this test changes.
    if (tipo < 0 || tipo > static_cast<int>(TipoMovimiento::Comision)) mal();
    Movimiento m;
    m.tipo = static_cast<TipoMovimiento>(tipo);
    m.fecha = fecha;
    if (EsOperacion(m.tipo)) ar >> m.simbolo >> m.cantidad >> m.precio >> m.comision;
    else ar >> m.importe >> m.concepto;
    // Each sale is checked against the movements already read, so the order in the file matters.
    if (!leida.Agregar(m)) mal();
  }
  *this = std::move(leida);
}

// Splits 20240315 into 2024, 3 and 15, then parses the text back: a date that does not exist, such
// as 20240230, fails to return the same number and gives an empty string.
CString TextoDeFecha(long fecha) {
  const long a = fecha / 10000, me = fecha / 100 % 100, d = fecha % 100;
  if (FechaDeTexto(CString(orv::FormatText("%02ld/%02ld/%04ld", d, me, a))) != fecha) return {};
  return CString(orv::FormatText("%02ld/%02ld/%04ld", d, me, a));
}

long FechaDeTexto(const CString& texto) {
  CString t = texto;
  t.Trim();
  const std::string s(t.GetString());
  long partes[3] = {0, 0, 0};
  int digitos[3] = {0, 0, 0};
  int k = 0;
  for (const char c : s) {
    if (c == '/') {
      // Refusing a third slash here keeps k within the three-element arrays.
      if (++k > 2) return 0;
    } else if (c >= '0' && c <= '9') {
      if (++digitos[k] > 4) return 0;
      partes[k] = partes[k] * 10 + (c - '0');
    } else {
      return 0;
    }
  }
  // Day and month take one or two digits and the year exactly four, so "5/3/2024" gives 20240305
  // and "5/3/24" gives 0.
  if (k != 2 || digitos[0] == 0 || digitos[0] > 2 || digitos[1] == 0 || digitos[1] > 2 || digitos[2] != 4) return 0;
  const long d = partes[0], me = partes[1], a = partes[2];
  static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (a < 1900 || me < 1 || me > 12 || d < 1) return 0;
  const bool bisiesto = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
  if (d > kDias[me - 1] + (me == 2 && bisiesto ? 1 : 0)) return 0;
  return a * 10000 + me * 100 + d;
}

namespace {

bool SoloCifras(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole digits grouped in thousands by points, as the program shows them ("2.640", "1.234.567"):
// a first group of one to three digits that is not a bare zero, then groups of three.
bool MilesConPuntos(std::string_view s) {
  std::size_t inicio = 0;
  for (std::size_t n = 0;; ++n) {
    const std::size_t punto = s.find('.', inicio);
    const std::string_view grupo = s.substr(inicio, punto == std::string_view::npos ? punto : punto - inicio);
    if (!SoloCifras(grupo)) return false;
    if (n == 0 ? grupo.size() > 3 || grupo.front() == '0' : grupo.size() != 3) return false;
    // Without any point there is no grouping, so "264" returns false and is left to the caller's
    // plain-digits case.
    if (punto == std::string_view::npos) return n > 0;
    inicio = punto + 1;
  }
}

}  // namespace

// A number as a trader types it: in Spanish form, points between thousands and a comma before the
// decimals ("2.640", "1.234,5"), or with one point or comma before the decimals ("4.25", "4,25").
// Points that group thousands as the program shows numbers are never read as a decimal point.
bool NumeroDeTexto(const CString& texto, double& valor) {
  CString t = texto;
  t.Trim();
  std::string s(t.GetString());
  // This view, and those cut from it, point into s, which must not change while they are in use.
  std::string_view cuerpo(s);
  if (!cuerpo.empty() && (cuerpo.front() == '-' || cuerpo.front() == '+')) cuerpo.remove_prefix(1);
  const std::size_t coma = cuerpo.find(',');
  std::string_view entera = cuerpo.substr(0, coma);
  const std::string_view decimales = coma == std::string_view::npos ? std::string_view() : cuerpo.substr(coma + 1);
  // Rejects a comma with nothing after it ("4,") and a point after the comma ("1,234.5").
  if (coma != std::string_view::npos && !SoloCifras(decimales)) return false;
  std::string limpio = s.substr(0, s.size() - cuerpo.size());  // the sign
  if (entera.find('.') == std::string_view::npos) {
    if (!SoloCifras(entera) && !(entera.empty() && coma != std::string_view::npos)) return false;  // ",5" too
    limpio += entera.empty() ? std::string_view("0") : entera;
  } else if (MilesConPuntos(entera)) {
    for (char c : entera)
      if (c != '.') limpio += c;
  } else if (coma == std::string_view::npos && std::count(entera.begin(), entera.end(), '.') == 1) {
    // One point that does not group thousands: the decimal point ("4.25").
    const std::size_t punto = entera.find('.');
    if ((punto > 0 && !SoloCifras(entera.substr(0, punto))) || !SoloCifras(entera.substr(punto + 1))) return false;
    limpio += "0" + std::string(entera);  // ".5" too
  } else {
    return false;
  }
  if (coma != std::string_view::npos) limpio += "." + std::string(decimales);
  char* fin = nullptr;
  const double v = orv::StrToD(limpio.c_str(), &fin);
  // The whole text must be consumed and the result finite; valor is written only after that, so a
  // failed call leaves it as it was.
  if (fin != limpio.c_str() + limpio.size() || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

}  // namespace orv::portfolio
