// pdf.js as a module of its own chunk, with its worker among the interface
// files. Fonts are drawn without evaluating generated code (isEvalSupported
// false), which closes the door that a crafted document could otherwise use
// to run script.
import { getDocument, GlobalWorkerOptions, PDFWorker } from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

GlobalWorkerOptions.workerSrc = workerUrl;

export const PAGE_SCALE = 2;

// One worker for every document: starting one per document costs a script parse.
let worker: PDFWorker | null = null;
function sharedWorker(): PDFWorker {
  if (!worker || worker.destroyed) worker = new PDFWorker();
  return worker;
}

/**
 * Every page of the document at `address` as a PNG data address, in page
 * order, drawn one at a time on a single off-screen canvas at scale 2. Stops
 * early, yielding null, once `wanted` says the pictures are no longer needed.
 */
export async function drawPages(address: string, wanted: () => boolean): Promise<string[] | null> {
  const task = getDocument({ url: address, isEvalSupported: false, worker: sharedWorker() });
  try {
    const pdf = await task.promise;
    const canvas = document.createElement('canvas');
    const pictures: string[] = [];
    for (let n = 1; n <= pdf.numPages; n++) {
      if (!wanted()) return null;
      const page = await pdf.getPage(n);
      const viewport = page.getViewport({ scale: PAGE_SCALE });
      canvas.width = Math.floor(viewport.width);
      canvas.height = Math.floor(viewport.height);
      await page.render({ canvas, viewport }).promise;
      pictures.push(canvas.toDataURL('image/png'));
      page.cleanup();
    }
    return pictures;
  } finally {
    void task.destroy();
  }
}
