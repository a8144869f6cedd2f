/** Full-height block centring a turning brand-blue ring. */
export function LoadingSpinner() {
  return (
    <div className="flex min-h-screen items-center justify-center" role="status" aria-label="Cargando">
      <div className="h-32 w-32 animate-spin rounded-full border-b-4 border-brand" />
    </div>
  );
}
