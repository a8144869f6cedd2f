import { useEffect, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { PublicNavigationBar } from '../frame/navigation/PublicNavigationBar';
import { getPolicies, policyKeys } from '../api/policies';
import { PolicyCards, PolicyHeading } from './PolicyCards';
import { allAccepted, freshAcceptance, type AcceptanceMap } from './acceptance';

/** Every item must be ticked before the accept action is offered. */
export function PolicyAcceptanceScreen({ onAccept }: { onAccept: () => void }) {
  const policies = useQuery(policyKeys.all, getPolicies);
  const [ticked, setTicked] = useState<AcceptanceMap>({});

  // The query hands back the same object while the content is unchanged, so
  // this runs on the first load and on reloads whose content differs.
  useEffect(() => setTicked(freshAcceptance(policies.data)), [policies.data]);

  // Nobody accepts a policy they have not been shown: the button waits for
  // the first answer (a failed load still enables it, as an empty policy does).
  const ready = !policies.isLoading && allAccepted(ticked);
  return (
    <>
      <PublicNavigationBar />
      <section className="mx-auto max-w-screen-lg px-4 pb-12 pt-24">
        <PolicyHeading />
        {policies.isLoading ? (
          <div className="flex justify-center py-12" role="status">
            <div className="h-32 w-32 animate-spin rounded-full border-b-4 border-brand" />
          </div>
        ) : (
          <PolicyCards
            policies={policies.data ?? []}
            isTicked={(id) => Boolean(ticked[id])}
            onToggle={(id) => setTicked((m) => ({ ...m, [id]: !m[id] }))}
          />
        )}
        <button
          type="button"
          disabled={!ready}
          onClick={onAccept}
          className="mt-8 w-full rounded-lg bg-brand px-5 py-3 font-medium text-white hover:bg-brand-light disabled:cursor-not-allowed disabled:opacity-50"
        >
          Aceptar las políticas de privacidad
        </button>
      </section>
    </>
  );
}
