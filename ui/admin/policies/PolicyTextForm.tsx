import { useEffect, useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router-dom';
import type { QueryKey } from '@tanstack/react-query';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faPlus } from '@fortawesome/free-solid-svg-icons';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { useWrite } from '../../frame/useWrite';
import { AdminFormOverlay } from '../AdminFormOverlay';
import { fieldLabel, submitButton, textField } from '../looks';

export const POLICY_LIST_ROUTE = '/admin/politica/privacidad';

interface Props {
  title: string;
  label: string;
  rows: number;
  button: string;
  /** Sends the typed text. */
  send: (text: string) => Promise<void>;
  invalidates: QueryKey[];
  successToast?: string;
  /** For edit forms: the record's text and when that copy arrived; each newer copy refills the field. */
  record?: { text: string; arrivedAt: number };
}

/** One of the four policy forms: a label, one multi-line field and a submit button, over an empty page. */
export function PolicyTextForm({ title, label, rows, button, send, invalidates, successToast, record }: Props) {
  const navigate = useNavigate();
  const [text, setText] = useState('');
  const recordText = record?.text;
  const arrivedAt = record?.arrivedAt;
  useEffect(() => {
    if (recordText !== undefined) setText(recordText);
  }, [recordText, arrivedAt]);

  const write = useWrite({
    run: send,
    invalidates,
    success: successToast,
    error: 'Hubo un error al mandar la peticion',
    then: () => navigate(POLICY_LIST_ROUTE),
  });
  if (write.isLoading) return <LoadingSpinner />;

  const submit = (e: FormEvent) => {
    e.preventDefault();
    write.mutate(text);
  };
  return (
    <AdminFormOverlay title={title} closeTo={POLICY_LIST_ROUTE} width="max-w-[600px]">
      <form onSubmit={submit} className="space-y-4">
        <div>
          <label htmlFor="policy-text" className={fieldLabel}>
            {label}
          </label>
          <textarea
            id="policy-text"
            rows={rows}
            className={textField}
            placeholder="Texto"
            value={text}
            onChange={(e) => setText(e.target.value)}
          />
        </div>
        <button type="submit" className={submitButton}>
          <FontAwesomeIcon icon={faPlus} />
          {button}
        </button>
      </form>
    </AdminFormOverlay>
  );
}
