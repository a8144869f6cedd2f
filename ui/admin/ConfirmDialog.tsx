import { OverlayLayer } from './AdminFormOverlay';
import { cancelButton, confirmButton } from './looks';

interface Props {
  message: string;
  onClose: () => void;
  onConfirm: () => void;
}

/**
 * The question every destructive action asks first. "Confirmar" closes the
 * dialog before the action starts, so the action's toast shows with the
 * dialog already gone. There is no other way out than the two buttons.
 */
export function ConfirmDialog({ message, onClose, onConfirm }: Props) {
  return (
    <OverlayLayer label={message}>
      <div className="w-full max-w-md rounded-lg bg-white p-6 text-center shadow dark:bg-gray-700">
        <h3 className="mb-5 text-lg font-normal text-gray-700 dark:text-gray-200">{message}</h3>
        <div className="flex justify-center gap-3">
          <button
            type="button"
            className={`${confirmButton} px-5 py-2.5`}
            onClick={() => {
              onClose();
              onConfirm();
            }}
          >
            Confirmar
          </button>
          <button type="button" className={`${cancelButton} px-5 py-2.5`} onClick={onClose}>
            Cancelar
          </button>
        </div>
      </div>
    </OverlayLayer>
  );
}
