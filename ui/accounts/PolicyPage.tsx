import { Link } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { PublicNavigationBar } from '../frame/navigation/PublicNavigationBar';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { getPolicies, policyKeys } from '../api/policies';
import { PolicyCards, PolicyHeading } from './PolicyCards';

/** The public policy, every box shown ticked. */
export function PolicyPage() {
  const policies = useQuery(policyKeys.all, getPolicies);
  if (policies.isLoading) return <LoadingSpinner />;
  return (
    <>
      <PublicNavigationBar />
      <section className="mx-auto max-w-screen-lg px-4 pb-12 pt-24">
        <PolicyHeading />
        <PolicyCards policies={policies.data ?? []} isTicked={() => true} />
        <Link
          to="/login"
          className="mt-8 inline-block rounded-lg bg-brand px-5 py-3 font-medium text-white hover:bg-brand-light"
        >
          Volver atrás
        </Link>
      </section>
    </>
  );
}
