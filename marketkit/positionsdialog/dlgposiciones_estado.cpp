// The positions dialog's state kept outside it: its command string and its column widths.
#include "positionsdialog/dlgposiciones.h"

#include "storage/storage.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"

#include <charconv>
#include <cstdint>

namespace {

constexpr std::int32_t kVersionAnchos = 1;
// Four bytes for each integer: the version, the column count and three widths, 4 * (2 + 3) = 20
// bytes.
constexpr ULONG kBytesAnchos = 4 * (2 + CDlgPosiciones::kNumColumnas);

// A whole decimal number (an optional '-' and digits, nothing else).
bool LeerEntero(const CString& texto, int& valor) {
  const std::string_view v = texto.View();
  const auto r = std::from_chars(v.data(), v.data() + v.size(), valor);
  // from_chars stops at the first character that does not fit, so "12a" is refused because the end
  // was not reached. A number too large for an int fails through r.ec.
  return !v.empty() && r.ec == std::errc() && r.ptr == v.data() + v.size();
}

void PonerEntero(unsigned char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  // The lowest byte goes first whatever the machine's own order: 300 is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t TomarEntero(const unsigned char* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace

CString CDlgPosiciones::GetCommand() const {
  CCmdGenerator cmd;
  cmd.Add(kCampoCodigo, GetCodigo());
  cmd.Add(kCampoOperaciones, GetNumeroOperaciones());
  return cmd.GetCommand();
}

BOOL CDlgPosiciones::SetCommand(const CString& strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  BOOL leido = TRUE;
  bool hayCodigo = false;
  CString codigo, id, valor;
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
    int campo = 0;
    // An identifier that is not a number is skipped without making the answer FALSE.
    if (!LeerEntero(id, campo)) continue;
    if (campo == kCampoCodigo) {
      codigo = valor;
      hayCodigo = true;
    } else if (campo == kCampoOperaciones) {
      int n = 0;
      if (LeerEntero(valor, n) && n >= 1 && n <= CCintaOperaciones::kMaxOperaciones) SetNumeroOperaciones(n);
      else leido = FALSE;
    }
  }
  // Applied after the loop, so the number is already in force whatever the order of the fields.
  // hayCodigo tells "151=", which clears the symbol, from a command without field 151, which
  // leaves it alone.
  if (hayCodigo && !SetCodigoNombre(codigo)) leido = FALSE;
  return leido;
}

void CDlgPosiciones::LeerAnchos() {
  if (!m_pStorage || !m_grid.GetSafeHwnd()) return;
  IStream* stream = nullptr;
  if (FAILED(m_pStorage->OpenStream(kNombreStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)) || !stream)
    return;  // nothing kept yet
  // The extra byte exposes a stream that is too long: it reads as 21 bytes and fails the
  // comparison with 20.
  unsigned char bytes[kBytesAnchos + 1] = {};
  ULONG leidos = 0;
  const HRESULT hr = stream->Read(bytes, sizeof bytes, &leidos);
  stream->Release();
  bool valido = !FAILED(hr) && leidos == kBytesAnchos && TomarEntero(bytes) == kVersionAnchos &&
                TomarEntero(bytes + 4) == kNumColumnas;
  std::array<int, kNumColumnas> anchos{};
  // The widths are gathered and checked before the grid is touched, so a bad third width does not
  // leave the first two applied.
  for (int c = 0; valido && c < kNumColumnas; ++c) {
    anchos[static_cast<std::size_t>(c)] = TomarEntero(bytes + 8 + 4 * c);
    valido = anchos[static_cast<std::size_t>(c)] >= 0 && anchos[static_cast<std::size_t>(c)] <= kAnchoMaximo;
  }
  if (!valido) {
    TRACE_ERROR("Los anchos de columna guardados del cuadro de posiciones no son válidos; se usan los de origen.");
    return;
  }
  for (int c = 0; c < kNumColumnas; ++c) m_grid.SetColWidth(c, anchos[static_cast<std::size_t>(c)]);
}

void CDlgPosiciones::GuardarAnchos() {
  if (!m_pStorage || !m_grid.GetSafeHwnd()) return;
  unsigned char bytes[kBytesAnchos];
  PonerEntero(bytes, kVersionAnchos);
  PonerEntero(bytes + 4, kNumColumnas);
  for (int c = 0; c < kNumColumnas; ++c) PonerEntero(bytes + 8 + 4 * c, m_grid.GetColWidth(c));
  IStream* stream = nullptr;
  // STGM_CREATE replaces a stream already there, so a damaged record gives way to a good one at
  // the next close.
  HRESULT hr = m_pStorage->CreateStream(kNombreStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
  // Stays 0 when the stream could not be made, which also leads to the line in the log.
  ULONG escritos = 0;
  if (!FAILED(hr) && stream) hr = stream->Write(bytes, kBytesAnchos, &escritos);
  if (stream) stream->Release();
  if (FAILED(hr) || escritos != kBytesAnchos)
    TRACE_ERROR("No se han podido guardar los anchos de columna del cuadro de posiciones.");
}
