import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faXmark } from '@fortawesome/free-solid-svg-icons';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { fileAddress, type DocumentSlots } from '../api/courses';
import { documentTabs } from './documentTabs';

export const PAGE_SIZE = { width: 500, height: 700 } as const;
export const ZOOM_STEP = 300;
export const LOAD_FAILED_TEXT = 'No se pudo abrir este documento. Elige otra pestaña o cierra el visor.';

// pdf.js is a chunk of its own, fetched when a viewer first needs it.
const loadPdfPages = () => import('./pdfPages');

/** Starts fetching pdf.js ahead of a viewer (when the pointer reaches "Abrir PDF"). */
export function preloadDocumentsViewer(): void {
  void loadPdfPages();
}

type Phase = { kind: 'loading' } | { kind: 'shown'; pictures: string[] } | { kind: 'failed' };

const barButton = 'rounded-lg bg-brand px-4 py-2 text-sm font-medium text-white hover:bg-brand-light';

/**
 * A class's documents over the whole window: one tab per filled slot, every
 * page of the chosen document as a picture in one scrolling column, all of
 * the same size.
 */
export function DocumentsViewer({ record, close }: { record: DocumentSlots; close: () => void }) {
  const tabs = documentTabs(record);
  const [size, setSize] = useState<{ width: number; height: number }>(PAGE_SIZE);
  const [active, setActive] = useState(1);
  const [address, setAddress] = useState(() => fileAddress(record.pdf ?? ''));
  const [phase, setPhase] = useState<Phase>({ kind: 'loading' });

  useEffect(() => {
    // Only the last chosen document's pictures may be shown: an earlier
    // load stops at its next page and its result is dropped.
    let wanted = true;
    setPhase({ kind: 'loading' });
    loadPdfPages()
      .then(({ drawPages }) => drawPages(address, () => wanted))
      .then(
        (pictures) => {
          if (wanted && pictures) setPhase({ kind: 'shown', pictures });
        },
        (error: unknown) => {
          console.error('document not loaded', address, error);
          if (wanted) setPhase({ kind: 'failed' });
        },
      );
    return () => {
      wanted = false;
    };
  }, [address]);

  const choose = (number: number, path: string) => {
    if (number === active) return;
    setActive(number);
    setAddress(fileAddress(path));
  };

  // In the document's body, so that no ancestor's transform or filter can
  // turn "the whole window" into a box of the page.
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-start justify-center p-4">
      {/* The backdrop is blurred once the pages stand still: a blur under the
          turning spinner is redrawn on every frame, which on a machine that
          composites in software slowed the drawing of the pages tenfold. */}
      <div
        className={`absolute inset-0 bg-black/40 ${phase.kind === 'loading' ? '' : 'backdrop-blur-sm'}`}
        aria-hidden="true"
      />
      <div role="dialog" aria-modal="true" className="relative flex w-full max-w-[96vw] flex-col rounded-lg bg-gray-800 shadow-xl">
        <div className="flex flex-wrap items-center gap-2 border-b border-gray-700 p-3">
          <button type="button" className={barButton} onClick={() => setSize((s) => ({ width: s.width + ZOOM_STEP, height: s.height + ZOOM_STEP }))}>
            Zoom +
          </button>
          <button type="button" className={barButton} onClick={() => setSize(PAGE_SIZE)}>
            Zoom -
          </button>
          <div role="tablist" className="ml-4 flex flex-wrap gap-1">
            {tabs.map((tab) => (
              <button
                key={tab.number}
                type="button"
                role="tab"
                aria-selected={tab.number === active}
                onClick={() => choose(tab.number, tab.path)}
                className={`rounded-t-lg px-4 py-2 text-sm font-medium ${
                  tab.number === active ? 'bg-gray-100 text-brand-light' : 'text-gray-400 hover:text-gray-200'
                }`}
              >
                {tab.label}
              </button>
            ))}
          </div>
          <button
            type="button"
            onClick={close}
            className="ml-auto rounded-lg p-2 text-gray-400 hover:bg-gray-700 hover:text-white"
          >
            <FontAwesomeIcon icon={faXmark} className="h-5 w-5" />
            <span className="sr-only">Close modal</span>
          </button>
        </div>
        {phase.kind === 'loading' ? <LoadingSpinner /> : null}
        {phase.kind === 'failed' ? (
          <p role="alert" className="p-10 text-center text-white">
            {LOAD_FAILED_TEXT}
          </p>
        ) : null}
        {phase.kind === 'shown' ? (
          <div className="max-h-[90vh] overflow-auto p-2" data-testid="pdf-pages">
            {phase.pictures.map((picture, i) => (
              <img
                key={i}
                src={picture}
                alt="pdfImage"
                className="mx-auto my-2 block max-w-none"
                style={{ width: size.width, height: size.height }}
              />
            ))}
          </div>
        ) : null}
      </div>
    </div>,
    document.body,
  );
}
