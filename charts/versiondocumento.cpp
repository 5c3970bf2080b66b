/*
 * Moves the version record between memory and its storage stream as raw bytes, with no field
 * conversion. Reading goes through a local buffer, so the caller's record is touched only after
 * the read succeeds; writing overwrites the stream in place. Neither direction commits the
 * storage, which is left to the caller.
 */
#include "charts/versiondocumento.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

template <std::size_t N>
void Terminar(char (&campo)[N]) {
  campo[N - 1] = '\0';
}

}  // namespace

void AplicarBytesVersion(tagVERSION_DOCUMENTO& version, const void* bytes, std::size_t n) {
  n = std::min(n, sizeof version);
  // With n at 0, bytes may be null, which memcpy does not allow even for zero bytes.
  if (n > 0) std::memcpy(static_cast<void*>(&version), bytes, n);
  Terminar(version.Nombre);
  Terminar(version.Fabricante);
  Terminar(version.Descripcion);
  Terminar(version.Idioma);
}

HRESULT LeerVersionDocumento(IStorage* pStorage, tagVERSION_DOCUMENTO& version) {
  if (pStorage == nullptr) return E_POINTER;
  IStream* pStream = nullptr;
  HRESULT hr = pStorage->OpenStream(kStreamVersion, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream);
  if (FAILED(hr)) return hr;
  char bytes[sizeof(tagVERSION_DOCUMENTO)] = {};
  ULONG leidos = 0;
  hr = pStream->Read(bytes, sizeof bytes, &leidos);
  pStream->Release();
  if (FAILED(hr)) return hr;
  AplicarBytesVersion(version, bytes, leidos);
  return S_OK;
}

HRESULT EscribirVersionDocumento(IStorage* pStorage, const tagVERSION_DOCUMENTO& version) {
  if (pStorage == nullptr) return E_POINTER;
  IStream* pStream = nullptr;
  HRESULT hr =
      pStorage->OpenStream(kStreamVersion, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pStream);
  // Only a missing stream is created; any other failure, such as a sharing conflict, is returned.
  if (hr == STG_E_FILENOTFOUND)
    hr = pStorage->CreateStream(kStreamVersion, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStream);
  if (FAILED(hr)) return hr;
  // Cuts a longer existing stream, so no old tail follows the record.
  ULARGE_INTEGER tam{};
  tam.QuadPart = sizeof version;
  hr = pStream->SetSize(tam);
  LARGE_INTEGER cero{};
  if (SUCCEEDED(hr)) hr = pStream->Seek(cero, STREAM_SEEK_SET, nullptr);
  ULONG escritos = 0;
  if (SUCCEEDED(hr)) hr = pStream->Write(&version, sizeof version, &escritos);
  // A write can succeed yet store fewer bytes; that counts as a failure.
  if (SUCCEEDED(hr) && escritos != sizeof version) hr = STG_E_WRITEFAULT;
  pStream->Release();
  return hr;
}

}  // namespace orv
