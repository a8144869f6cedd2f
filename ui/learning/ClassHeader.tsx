import { preloadDocumentsViewer } from './DocumentsViewer';

/** Title, module and, when the record has a first document, "Abrir PDF". */
export function ClassHeader({ titulo, modulo, onOpenPdf }: { titulo: string; modulo: string; onOpenPdf?: () => void }) {
  return (
    <header className="mb-4 space-y-2">
      <h1 className="text-2xl font-bold text-gray-900 dark:text-white">{titulo}</h1>
      <div className="flex items-center gap-4 text-gray-700 dark:text-gray-300">
        <span>{modulo}</span>
        {onOpenPdf ? (
          <button
            type="button"
            onClick={onOpenPdf}
            onPointerEnter={preloadDocumentsViewer}
            className="rounded-lg bg-brand-light px-4 py-1.5 text-sm font-bold text-white hover:bg-brand-hover"
          >
            Abrir PDF
          </button>
        ) : null}
      </div>
    </header>
  );
}
